/*
 * Runs the dialog that creates a client, first on the server and then in the local database.
 * Showing the window loads the folders; accepting asks for confirmation, checks the input in
 * ready_to_post, posts the form as JSON and expects "ok" with the new id on the next line. That id
 * keys the local row written by add_local_client, so the local insert cannot come before the post.
 * show_add_client_form wraps all this in one modal call and hands back the id.
 */
#include "venue/U_FM_ADD_CLIENT.h"

#include "core/base/JsonTextObject.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchKeyboard.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "venue/ClientPhoto.h"
#include "venue/ClientQueries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *result = new QLineEdit(parent);
    result->setObjectName(name);
    return result;
}

}

QString no_internet_text()
{
    return QStringLiteral("Отсутствует интернет подключение!\r\n Проверьте кабель и повторите попытку!");
}

QString new_client_value(const new_client_form &form)
{
    // The folder id is sent as text, and the birthday gets a fixed midnight: 1 January 1990
    // becomes "1990.01.01 00:00:00".
    return TJsonTextObject()
        .add("parent_id", QString::number(form.parent_id))
        .add("fio", form.fio)
        .add("card", form.card)
        .add("tel", form.tel)
        .add("adr", form.adr)
        .add("sup_inf", form.sup_inf)
        .add("dbir", form.birthday.toString("yyyy.MM.dd") + " 00:00:00")
        .text();
}

// edt_fio is passed to keyboards during initialisation, so its member must be declared ahead of
// keyboards. The widgets have the dialog as parent, which deletes them.
TFM_ADD_CLIENT::TFM_ADD_CLIENT(int p_id_, QWidget *parent)
    : TTouchDialog(parent), p_id(p_id_), lbl_folder(new QLabel("Группа:", this)),
      DBLookupComboBox1(new QComboBox(this)), edt_fio(edit("edt_fio", this)), edt_card(edit("edt_card", this)),
      edt_tel(edit("edt_tel", this)), edt_sup(edit("edt_sup", this)), edt_adres(edit("edt_adres", this)),
      DateTimePicker1(new QDateEdit(QDate(1990, 1, 1), this)), keyboards(new TKeyboardPair(edt_fio, this)),
      pnl_add_client(new TBigButton("Принять", this)), btn_cancel_client(new TBigButton("Отмена", this))
{
    setObjectName("FM_ADD_CLIENT");
    lbl_folder->setObjectName("lbl_folder");
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("dd.MM.yyyy");
    pnl_add_client->setObjectName("pnl_add_client");
    btn_cancel_client->setObjectName("btn_cancel_client");
    // A focused QPushButton with autoDefault clicks itself on Enter. Turned off, Enter goes on to
    // keyPressEvent, where it means accept.
    for (TBigButton *button : {pnl_add_client, btn_cancel_client})
        button->setAutoDefault(false);
    keyboards->showRussian(true);

    auto *heading = new QLabel("Введите информацию о новом клиенте", this);
    heading->setAlignment(Qt::AlignCenter);
    auto *fields = new QFormLayout;
    fields->addRow(lbl_folder, DBLookupComboBox1);
    fields->addRow("ФИО:", edt_fio);
    fields->addRow("Код карты:", edt_card);
    fields->addRow("Телефон:", edt_tel);
    fields->addRow("Доп. инф.:", edt_sup);
    fields->addRow("Адрес:", edt_adres);
    fields->addRow("День рожденья:", DateTimePicker1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addWidget(keyboards);
    layout->addLayout(half_button_bar(pnl_add_client, btn_cancel_client));
    connect(pnl_add_client, &QPushButton::clicked, this, &TFM_ADD_CLIENT::pnl_add_clientClick);
    connect(btn_cancel_client, &QPushButton::clicked, this, &TFM_ADD_CLIENT::btn_cancel_clientClick);
}

void TFM_ADD_CLIENT::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    if (quality_visible == 0)
        apply_plain_display(this);
    // An exception must not leave a Qt event handler. If loading fails the message is shown and
    // the window stays open.
    try {
        fill_folders();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    edt_fio->setFocus();
}

void TFM_ADD_CLIENT::fill_folders()
{
    // A configured default folder fixes the choice: the list is hidden, the label shows the
    // folder's name, and the later check for a selection is skipped.
    no_check_folder = defaultFolderDuringAddClient > 0;
    // The folders are loaded on each show, so old entries go first or they would appear twice.
    DBLookupComboBox1->clear();
    const QList<QPair<int, QString>> folders = client_folders(DM_BASE->dbConnect(), defaultFolderDuringAddClient);
    for (const auto &[id, name] : folders)
        DBLookupComboBox1->addItem(name, id);
    DBLookupComboBox1->setVisible(!no_check_folder);
    if (no_check_folder)
        lbl_folder->setText("Папка:  " + (folders.isEmpty() ? QString() : folders.first().second));
    // With folders 3 and 7, a p_id of 7 selects index 1, while a p_id of 9 is not found and leaves
    // nothing selected, so the user has to choose. Without a p_id the first folder is taken.
    const int preselected = p_id > 0 ? DBLookupComboBox1->findData(p_id) : 0;
    DBLookupComboBox1->setCurrentIndex(preselected >= 0 ? preselected : -1);
}

void TFM_ADD_CLIENT::keyPressEvent(QKeyEvent *event)
{
    // Both keys go through the button handlers and so through their confirmation questions; by
    // default QDialog would close on Escape without asking.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pnl_add_clientClick();
    else if (event->key() == Qt::Key_Escape)
        btn_cancel_clientClick();
    else
        TTouchDialog::keyPressEvent(event);
}

bool TFM_ADD_CLIENT::ready_to_post()
{
    // The checks run in order and stop at the first failure, so the user sees one message at a
    // time.
    if (!DM_HTTP->check_internet_connection()) {
        show_message(no_internet_text());
        return false;
    }
    if (!no_check_folder && DBLookupComboBox1->currentIndex() < 0) {
        show_message("Вы не выбрали папку в которую будет помещен клиент!");
        return false;
    }
    if (edt_fio->text().isEmpty()) {
        show_message("Заполните поле ФИО!");
        return false;
    }
    // An empty card code is allowed, but only after the user agrees to it; the answer to that
    // question becomes the result.
    return !edt_card->text().isEmpty()
           || show_message("Заполните поле код карты.\r\nЕсли поле код карты вам не нужно заполнять, то нажмите "
                           "\"Да\" и клиент добавится в базу без кода карты.\r\nИначе нажмите \"Нет\"",
                           "dlg");
}

void TFM_ADD_CLIENT::pnl_add_clientClick()
{
    // Enter calls this method directly and bypasses the button's disabled state, so the state is
    // tested here as well.
    if (!pnl_add_client->isEnabled() || !show_message("Добавить клиента с этими данными?", "dlg"))
        return;
    // Stays disabled while the attempt runs, so that a second accept cannot post the client twice.
    // Each way out below must enable it again.
    pnl_add_client->setEnabled(false);
    if (!ready_to_post()) {
        pnl_add_client->setEnabled(true);
        return;
    }
    new_client_form form;
    // The hidden list is not consulted when the folder is fixed; the configured id is sent
    // instead.
    form.parent_id = no_check_folder ? defaultFolderDuringAddClient : DBLookupComboBox1->currentData().toInt();
    form.fio = edt_fio->text();
    form.card = edt_card->text();
    form.tel = edt_tel->text();
    form.adr = edt_adres->text();
    form.sup_inf = edt_sup->text();
    form.birthday = DateTimePicker1->date();
    const QString answer =
        DM_HTTP->postQuery("/front/php_local/add_client.php", {"value=" + new_client_value(form)}, 10000);
    // Splitting an empty answer still gives one empty line, so first() is valid and the answer is
    // treated as an error. trimmed() also removes a carriage return before the line break.
    const QStringList lines = answer.split('\n');
    if (lines.first().trimmed() != QLatin1String("ok")) {
        show_message("Ошибка при добавлении клиента! " + answer);
        pnl_add_client->setEnabled(true);
        return;
    }
    // The server already has the client here. A local failure is shown inside the call and does
    // not stop the dialog from ending with mr_ok. A missing second line arrives as an empty text.
    add_local_client(lines.value(1).trimmed(), form);
    write_screen_log("Ответ от отправки нового клиента " + form.fio + " " + answer);
    show_message("Клиент " + form.fio + " был успешно добавлен!");
    pnl_add_client->setEnabled(true);
    done(mr_ok);
}

void TFM_ADD_CLIENT::add_local_client(const QString &id_line, const new_client_form &form)
{
    try {
        bool number = false;
        const int id = id_line.toInt(&number);
        // Thrown only to reach the handler below, so a bad id is shown like a database error and
        // no row is written.
        if (!number)
            throw EConvertError(QString("'%1' is not a valid integer value").arg(id_line).toStdString());
        new_client_row row;
        row.id = id;
        row.parent_id = form.parent_id;
        row.name = form.fio;
        row.phone = form.tel;
        row.card = form.card;
        row.info = form.sup_inf;
        row.address = form.adr;
        row.birthday = form.birthday;
        insert_client(DM_BASE->dbConnect(), row);
        // Set once the row is stored and before the photo is fetched, so an exception from the
        // photo step leaves the id in place.
        client_id = id;
        take_client_photo(id_line, id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_ADD_CLIENT::btn_cancel_clientClick()
{
    if (show_message("Хотите закрыть форму создания клиента?", "dlg"))
        done(mr_cancel);
}

bool show_add_client_form(int &client_id, int p_id)
{
    TFM_ADD_CLIENT form(p_id);
    const bool accepted = form.exec() == mr_ok;
    // Written after a cancel too, so the caller must look at the result before using the id.
    client_id = form.new_client_id();
    return accepted;
}
