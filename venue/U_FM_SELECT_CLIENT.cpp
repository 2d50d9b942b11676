/*
 * Finds a client and, when one is taken, collects the price type, discount and certificate that go
 * with it. fill_clients_grid loads rows and the grid together, and the current grid row serves as
 * the index into rows for what follows. Clicks, scroll buttons and arrow keys lead to
 * show_inf_about_client, which opens a folder or shows a client's details; the select button leads
 * to fill_inf_about_client, which puts the result into picked_client and picked_discount.
 * select_client and pick_client_id wrap the form for callers, the latter without the extra
 * questions.
 */
#include "venue/U_FM_SELECT_CLIENT.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "venue/ClientPhoto.h"
#include "venue/U_FM_ADD_CLIENT.h"
#include "venue/U_FM_CERTIFICATE_CHECK.h"
#include "venue/VenueGrids.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *detail_label(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text keeps a phone or address that looks like markup from being rendered as HTML.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TBigButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *result = new TBigButton(caption, parent);
    result->setObjectName(name);
    // Neither auto-default nor focusable: Return in the search field presses none of these
    // buttons, and a tap leaves the focus where it was.
    result->setAutoDefault(false);
    result->setFocusPolicy(Qt::NoFocus);
    return result;
}

// Falls back to the first ten characters, so text with a time part still yields its date; a null
// or unreadable value gives an invalid date, which the callers test for.
QDate date_of(const QVariant &value)
{
    const QDateTime time = value.toDateTime();
    if (time.isValid())
        return time.date();
    return QDate::fromString(value.toString().left(10), "yyyy-MM-dd");
}

// A sum shown with two decimals, hidden when as a whole number it is 0 or less.
void show_sum(QLabel *label, const QString &caption, double sum)
{
    label->setText(caption + QString::number(sum, 'f', 2));
    // The cast cuts the fraction off: 0.75 becomes 0 and hides the label, 1.20 becomes 1 and shows
    // it.
    label->setVisible(qint64(sum) > 0);
}

// Rows offered through choose_from_dataset, one column per field.
QStandardItemModel *offer(const QStringList &fields, const QList<QStringList> &values, QObject *parent)
{
    auto *model = new QStandardItemModel(int(values.size()), int(fields.size()), parent);
    model->setHorizontalHeaderLabels(fields);
    for (int row = 0; row < values.size(); ++row)
        for (int column = 0; column < fields.size(); ++column)
            model->setItem(row, column, new QStandardItem(values[row].value(column)));
    return model;
}

}

TFM_SELECT_CLIENT::TFM_SELECT_CLIENT(QWidget *parent)
    : TTouchDialog(parent), client_grid(venue_grid("client_grid", {"Клиент", "Телефон", "Адрес"}, this)),
      edt_search(new QLineEdit(this)),
      rb_name(new QRadioButton("Имя", this)), rb_card(new QRadioButton("Карта", this)),
      rb_phone(new QRadioButton("Телефон", this)), Image2(button("Image2", "Ввод", this)),
      Image8(button("Image8", "Сброс", this)), lbl_phone(detail_label("lbl_phone", this)),
      lbl_address(detail_label("lbl_address", this)), lbl_birthday(detail_label("lbl_birthday", this)),
      lbl_all_sum(detail_label("lbl_all_sum", this)), lbl_client_sum(detail_label("lbl_client_sum", this)),
      lbl_points(detail_label("lbl_points", this)), lbl_deposit(detail_label("lbl_deposit", this)),
      imgClient(detail_label("imgClient", this)), editImg(button("editImg", "Изменить фото", this)),
      btn_up_scroll(button("btn_up_scroll", "Вверх", this)), btn_down_scroll(button("btn_down_scroll", "Вниз", this)),
      Panel2(button("Panel2", "Добавить клиента", this)),
      btn_ok_select_client(button("btn_ok_select_client", "Выбрать", this)),
      btnSimpleClick(button("btnSimpleClick", "Выбрать", this)),
      btn_cancel_select_client(button("btn_cancel_select_client", "Отмена", this))
{
    setObjectName("FM_SELECT_CLIENT");
    setWindowTitle("Выбор клиента");
    edt_search->setObjectName("edt_search");
    rb_name->setObjectName("rb_name");
    rb_card->setObjectName("rb_card");
    rb_phone->setObjectName("rb_phone");
    rb_name->setChecked(true);
    imgClient->setFixedSize(160, 160);
    imgClient->setScaledContents(true);
    imgClient->setVisible(client_photo);
    editImg->setVisible(client_photo);
    // Stays hidden unless show_simple_select puts it in the place of btn_ok_select_client.
    btnSimpleClick->hide();

    auto *search = new QHBoxLayout;
    search->addWidget(edt_search, 1);
    search->addWidget(Image2);
    search->addWidget(Image8);
    auto *kinds = new QHBoxLayout;
    for (QRadioButton *kind : {rb_name, rb_card, rb_phone}) {
        kinds->addWidget(kind);
        connect(kind, &QRadioButton::clicked, this, &TFM_SELECT_CLIENT::RadioGroup1Click);
    }
    auto *scroll = new QHBoxLayout;
    scroll->addWidget(btn_up_scroll, 1);
    scroll->addWidget(btn_down_scroll, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addLayout(kinds);
    left->addWidget(client_grid, 1);
    left->addLayout(scroll);
    auto *right = new QVBoxLayout;
    right->addWidget(imgClient, 0, Qt::AlignHCenter);
    right->addWidget(editImg);
    for (QLabel *label : {lbl_phone, lbl_address, lbl_birthday, lbl_all_sum, lbl_client_sum, lbl_points, lbl_deposit})
        right->addWidget(label);
    right->addStretch();
    right->addWidget(Panel2);
    right->addWidget(btn_ok_select_client);
    right->addWidget(btnSimpleClick);
    right->addWidget(btn_cancel_select_client);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 1);
    resize(900, 600);

    connect(btn_ok_select_client, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::btn_ok_select_clientClick);
    connect(btnSimpleClick, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::btnSimpleClickClick);
    connect(btn_cancel_select_client, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::btn_cancel_select_clientClick);
    connect(btn_up_scroll, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::btn_up_scrollClick);
    connect(btn_down_scroll, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::btn_down_scrollClick);
    connect(client_grid, &QTableWidget::cellClicked, this, &TFM_SELECT_CLIENT::client_gridCellClick);
    connect(edt_search, &QLineEdit::textChanged, this, &TFM_SELECT_CLIENT::edt_searchChange);
    connect(Image2, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::Image2Click);
    connect(Image8, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::Image8Click);
    connect(Panel2, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::Panel2Click);
    connect(editImg, &QPushButton::clicked, this, &TFM_SELECT_CLIENT::editImgClick);
    imgClient->installEventFilter(this);
    client_grid->installEventFilter(this);
    // The application-wide filter lets key presses reach eventFilter whichever widget has the
    // focus.
    qApp->installEventFilter(this);
    register_form_window("client_form", this);
}

TFM_SELECT_CLIENT::~TFM_SELECT_CLIENT()
{
    qApp->removeEventFilter(this);
}

void TFM_SELECT_CLIENT::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    if (quality_visible == 0)
        apply_plain_display(this);
    edt_search->setFocus();
}

// A release on the photo is used up by opening the picture. A navigation key released on the grid
// refreshes the details and is passed on; the grid has moved its current row on the press, so the
// release sees the new one. A key press goes no further when run_key_binding returns a non-empty
// result.
bool TFM_SELECT_CLIENT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgClient && event->type() == QEvent::MouseButtonRelease) {
        imgClientClick();
        return true;
    }
    if (watched == client_grid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            show_inf_about_client(true);
    }
    if (QKeyEvent *key = window_key_press(this, watched, event)) {
        const int code = windows_key_code(key);
        if (code != 0 && !run_key_binding("client_form", code).isEmpty())
            return true;
    }
    return TTouchDialog::eventFilter(watched, event);
}

QString TFM_SELECT_CLIENT::filter_type() const
{
    return rb_card->isChecked() ? QStringLiteral("card") : rb_phone->isChecked() ? QStringLiteral("tel")
                                                                                  : QStringLiteral("fio");
}

// The pointer goes into rows, so it is valid only until fill_clients_grid replaces the list; what
// is needed after that has to be copied first. Null when no row is current.
const client_row *TFM_SELECT_CLIENT::highlighted() const
{
    const int row = client_grid->currentRow();
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

// Grid row n is filled from rows[n], on which highlighted and show_row rely. rows and shown_group
// change only after list_clients has returned, so a failed query leaves the old list in place.
// Errors are left to the caller.
void TFM_SELECT_CLIENT::fill_clients_grid(int group_id, const QString &filter_type_, const QString &filter,
                                          int client_id)
{
    client_list_request request;
    request.group_id = group_id;
    request.filter_type = filter_type_;
    request.filter = filter;
    request.client_id = client_id;
    request.show_in_default = get_registry_value("show_client_in_def", QString()) == "1";
    request.default_folder = defaultFolderDuringAddClient;
    rows = list_clients(DM_BASE->dbConnect(), request);
    shown_group = group_id;
    client_grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const client_row &client = rows[row];
        const QStringList texts = {client.client_name, client.phone, client.address};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            if (client.isgroup == 1)
                item->setBackground(QColor(192, 192, 192));
            client_grid->setItem(row, column, item);
        }
    }
    clear_details();
    if (rows.isEmpty())
        return;
    client_grid->setCurrentCell(0, 0);
    // setCurrentCell does not emit cellClicked, so the first client's details are loaded here. A
    // folder at the top leaves the details empty.
    if (rows.first().isgroup != 1)
        show_sub_inf();
}

void TFM_SELECT_CLIENT::clear_details()
{
    // Without this the sum of the client shown before would stay when a folder or an empty list
    // follows.
    client_sum = 0;
    for (QLabel *label : {lbl_phone, lbl_address, lbl_birthday, lbl_all_sum, lbl_client_sum, lbl_points, lbl_deposit})
        label->clear();
    imgClient->clear();
}

void TFM_SELECT_CLIENT::show_sub_inf()
{
    // Emptied first, so that if read_client_details fails no sums or photo of the previous client
    // remain.
    clear_details();
    const client_row *row = highlighted();
    if (!row)
        return;
    lbl_phone->setText("Телефон: " + row->phone);
    lbl_address->setText("Адрес: " + row->address);
    const QDate birthday = date_of(row->birthday);
    lbl_birthday->setText("День рожденья: " + (birthday.isValid() ? birthday.toString("dd.MM.yyyy") : QString()));
    const client_details details = read_client_details(DM_BASE->dbConnect(), row->client_id, row->parent_id);
    // Kept for choose_discount, which passes it on in the discount holder.
    client_sum = details.client_sum;
    show_sum(lbl_all_sum, "Сумма клиента на всех точках: ", details.all_sum);
    show_sum(lbl_client_sum, "Сумма клиента: ", details.client_sum);
    lbl_points->setText("Баллы клиента: " + QString::number(details.points));
    lbl_points->setVisible(details.points > 0);
    show_sum(lbl_deposit, "Депозит клиента: ", details.deposit);
    imgClient->setVisible(client_photo);
    editImg->setVisible(client_photo);
    const QString photo = client_photo_file(row->client_id);
    // With no file the picture stays empty, as clear_details has removed the earlier one.
    if (client_photo && QFile::exists(photo))
        imgClient->setPixmap(QPixmap(photo));
}

// With key_up set a folder is not opened, so the arrow keys can move past folders, whereas clicks
// and scroll buttons enter them. cur_p_id ends as the folder just opened, or 0 in every other
// case, and Panel2Click hands it to the form for a new client.
void TFM_SELECT_CLIENT::show_inf_about_client(bool key_up)
{
    cur_p_id = 0;
    const client_row *row = highlighted();
    if (!row)
        return;
    try {
        if (row->isgroup == 1) {
            if (key_up)
                return;
            // Copied because the fill below replaces rows, and with it the entry that row points
            // to.
            const int folder = row->client_id;
            // With signals on, clearing the text would run edt_searchChange and reload the old
            // folder before the new one.
            edt_search->blockSignals(true);
            edt_search->clear();
            edt_search->blockSignals(false);
            fill_clients_grid(folder, filter_type(), QString(), 0);
            cur_p_id = folder;
            return;
        }
        show_sub_inf();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// Takes the highlighted row: a folder is opened instead, a client goes through take_client and
// finish_take. When there is no row, a folder or an error, result_of_take stays mr_none and a
// shown window stays open.
void TFM_SELECT_CLIENT::fill_inf_about_client()
{
    result_of_take = mr_none;
    const client_row *row = highlighted();
    if (!row)
        return;
    if (row->isgroup == 1) {
        show_inf_about_client(false);
        return;
    }
    // A copy, since take_client opens dialogs and a reload of rows meanwhile would invalidate the
    // pointer.
    const client_row taken = *row;
    try {
        finish_take(take_client(taken));
    } catch (const std::exception &error) {
        show_message("Произошла ошибка при выборе клиента... " + error_text(error));
        // take_client may have filled part of the picks before it failed, so both are emptied.
        picked_client = client_struct();
        picked_discount = discount_struct();
    }
}

// Fills the picks step by step: client data, price type, discount, certificate. Each of the last
// three can end the take with mr_cancel, and the steps after it are then skipped. Both picks are
// reset first so nothing remains of an earlier take.
int TFM_SELECT_CLIENT::take_client(const client_row &row)
{
    const QDate birthday = date_of(row.birthday);
    const QDate today = venue_clock().date();
    if (birthday.isValid() && birthday.month() == today.month() && birthday.day() == today.day())
        show_message("У клиента сегодня день рожденье! Поздравьте его =)");
    picked_discount = discount_struct();
    picked_client = client_struct();
    picked_client.client_id = row.client_id;
    picked_client.client_name = row.client_name;
    picked_client.parent_id = row.parent_id;
    picked_client.adress = row.address;
    picked_client.phone = row.phone;
    try {
        const int points = client_points(DM_BASE->dbConnect(), row.client_id);
        // With 25 points the name gets "(25) " in front; with 0 it is left alone.
        if (points > 0)
            picked_client.client_name = "(" + QString::number(points) + ") " + picked_client.client_name;
    } catch (const ESqlFailure &) {
        // The name goes without its points.
    }
    if (!choose_price_type())
        return mr_cancel;
    const int result = choose_discount();
    return result == mr_ok ? take_certificate() : result;
}

bool TFM_SELECT_CLIENT::choose_price_type()
{
    const QList<QPair<int, QString>> types = client_price_types(DM_BASE->dbConnect(), picked_client.client_id);
    // With none or one there is nothing to choose, and price_type_id keeps the value of a new
    // client_struct.
    if (types.size() <= 1)
        return true;
    QList<QStringList> values;
    for (const auto &[id, name] : types)
        values.append({name, QString::number(id)});
    TDataSetCursor cursor{offer({"price_type_name", "id"}, values, this), 0};
    if (!choose_from_dataset(cursor, "price_type_name", QString(), "Тип цены", "Цена"))
        return false;
    // The offer was built in the order of types, so the chosen row number is also the index here.
    picked_client.price_type_id = types[cursor.row].first;
    return true;
}

// Offers the discounts found valid for the client, its parent, the point and the client's sum.
// Having none counts as success with picked_discount left as reset; dismissing the list cancels
// the take.
int TFM_SELECT_CLIENT::choose_discount()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    discount_holder holder{picked_client.client_id, picked_client.parent_id, point_id, client_sum};
    const QList<discount_struct> discounts = valid_discounts(con, holder, cumulative_level(con, holder));
    if (discounts.isEmpty())
        return mr_ok;
    if (!m_usediscount)
        return mr_cancel;
    QList<QStringList> values;
    for (const discount_struct &discount : discounts)
        values.append({discount.name, QString::number(discount.percentvalue)});
    TDataSetCursor cursor{offer({"discount_name", "percentvalue"}, values, this), 0};
    if (!choose_from_dataset(cursor, "discount_name", "percentvalue", "Наименование скидки", "% общей скидки"))
        return mr_cancel;
    picked_discount = discounts[cursor.row];
    picked_discount.useCumulativeDiscount = 0;
    return mr_ok;
}

// The discount arrives with the certificate kind in certificateid and leaves with the number
// check_certificate put in issued. The three fields are emptied first and set again only after
// that check, so a discount without a certificate, or with a refused one, carries no leftover
// values.
int TFM_SELECT_CLIENT::take_certificate()
{
    const int kind = picked_discount.certificateid;
    const double sum = picked_discount.certificate_sum;
    const bool carries = picked_discount.usecertificates == 1;
    picked_discount.certificateid = 0;
    picked_discount.certificate_sum = 0;
    picked_discount.usecertificates = 0;
    if (!m_usecertificate || !carries)
        return mr_ok;
    int issued = 0;
    if (!check_certificate("use", issued, kind))
        return mr_cancel;
    picked_discount.certificateid = issued;
    // The fraction is dropped: 1500.75 becomes 1500.
    picked_discount.certificate_sum = double(qint64(sum));
    picked_discount.usecertificates = 1;
    return mr_ok;
}

// mr_none leaves the window open for another try; mr_ok and mr_cancel close it. A form that is not
// shown, as when select_client works from a code, only records the result for the caller to read.
void TFM_SELECT_CLIENT::finish_take(int result)
{
    result_of_take = result;
    if (isVisible() && result != mr_none)
        done(result);
}

void TFM_SELECT_CLIENT::select_client_by_code(const QString &code)
{
    // Covers the early returns: no match or a dismissed list reads as cancelled. Once a client is
    // chosen, fill_inf_about_client sets it anew.
    result_of_take = mr_cancel;
    fill_clients_grid(0, "card", code, 0);
    if (rows.isEmpty())
        return;
    if (rows.size() > 1) {
        QList<QStringList> values;
        for (const client_row &row : rows)
            values.append({row.client_name, QString::number(row.client_id)});
        TDataSetCursor cursor{offer({"client_name", "client_id"}, values, this), 0};
        if (!choose_from_dataset(cursor, "client_name", "client_id", "Клиент", "№"))
            return;
        client_grid->setCurrentCell(cursor.row, 0);
    }
    fill_inf_about_client();
}

void TFM_SELECT_CLIENT::show_simple_select()
{
    btnSimpleClick->show();
    btn_ok_select_client->hide();
}

discount_struct TFM_SELECT_CLIENT::get_discount_inf(int d_id)
{
    return read_discount(DM_BASE->dbConnect(), d_id, point_id);
}

void TFM_SELECT_CLIENT::btn_ok_select_clientClick()
{
    // The button is hidden in simple mode, where a call arriving here must not start the take.
    if (btn_ok_select_client->isVisible())
        fill_inf_about_client();
}

// Closes with mr_ok on a client without filling the picks, so the caller reads the highlighted row
// instead, as pick_client_id does. A folder is opened and the window stays.
void TFM_SELECT_CLIENT::btnSimpleClickClick()
{
    const client_row *row = highlighted();
    if (!row)
        return;
    if (row->isgroup == 1)
        show_inf_about_client(false);
    else
        done(mr_ok);
}

void TFM_SELECT_CLIENT::btn_cancel_select_clientClick()
{
    done(mr_cancel);
}

// Rows outside the list are refused, which stops the scroll buttons at both ends: with 5 rows,
// down from row 4 asks for 5 and nothing happens. A folder reached this way is opened, as key_up
// is false.
void TFM_SELECT_CLIENT::show_row(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    client_grid->setCurrentCell(row, 0);
    show_inf_about_client(false);
}

void TFM_SELECT_CLIENT::btn_up_scrollClick()
{
    show_row(client_grid->currentRow() - 1);
}

void TFM_SELECT_CLIENT::btn_down_scrollClick()
{
    show_row(client_grid->currentRow() + 1);
}

void TFM_SELECT_CLIENT::client_gridCellClick(int row, int)
{
    show_row(row);
}

void TFM_SELECT_CLIENT::edt_searchChange(const QString &text)
{
    try {
        // Searches from the folder now shown, once per change of the text, including the setText
        // in Image2Click.
        fill_clients_grid(shown_group, filter_type(), text, 0);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SELECT_CLIENT::Image2Click()
{
    QString text;
    if (rb_name->isChecked()) {
        text = get_virtual_board_text();
    } else {
        const key_board_answer answer = key_board_input(
            QString(), false, rb_card->isChecked() ? "Введите код карты" : "Введите телефон", false);
        if (answer.cancelled)
            return;
        text = answer.text;
    }
    // Setting the text starts the search through textChanged; an unchanged text emits nothing and
    // the list stays as it is.
    edt_search->setText(text);
}

void TFM_SELECT_CLIENT::Image8Click()
{
    // Blocked so that only the fill below runs; otherwise edt_searchChange would first reload the
    // folder being left.
    edt_search->blockSignals(true);
    edt_search->clear();
    edt_search->blockSignals(false);
    try {
        fill_clients_grid(0, filter_type(), QString(), 0);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SELECT_CLIENT::RadioGroup1Click()
{
    // The list is not reloaded here: the new kind takes effect with the next change of the search
    // text.
    edt_search->setFocus();
}

void TFM_SELECT_CLIENT::Panel2Click()
{
    try {
        if (!check_front_right("can_add_client", QString(), QString()))
            return;
        if (!DM_HTTP->check_internet_connection()) {
            show_message(no_internet_text());
            return;
        }
        int new_id = 0;
        const bool added = show_add_client_form(new_id, cur_p_id);
        if (!added)
            return;
        // Added, but without an id to look up, so the top level is listed and the user picks the
        // client.
        if (new_id <= 0) {
            fill_clients_grid(0, filter_type(), QString(), 0);
            return;
        }
        fill_clients_grid(0, filter_type(), QString(), new_id);
        // The new client is taken straight away, with the same questions as a chosen one.
        fill_inf_about_client();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SELECT_CLIENT::editImgClick()
{
    const client_row *row = highlighted();
    if (!row || row->isgroup == 1 || !show_message("Изменить фотографию?", "dlg"))
        return;
    const int id = row->client_id;
    QFile::remove(client_photo_file(id));
    take_client_photo(QString::number(id), id);
    try {
        show_sub_inf();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SELECT_CLIENT::imgClientClick()
{
    const client_row *row = highlighted();
    const QPixmap picture = row ? QPixmap(client_photo_file(row->client_id)) : QPixmap();
    // A missing or unreadable file gives a null pixmap, so no empty window opens.
    if (picture.isNull())
        return;
    QDialog view;
    view.setObjectName("FM_CLIENT_PHOTO");
    auto *label = new QLabel(&view);
    label->setPixmap(picture);
    auto *layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    view.adjustSize();
    center_on_main_window(&view);
    view.exec();
}

// preload_id comes first, then code, and only with neither is the window shown. The outputs are
// written only when a client counts as taken, so on false the caller's structs are as they were.
bool select_client(client_struct &client, discount_struct &discount, const QString &code, int preload_id)
{
    TFM_SELECT_CLIENT form;
    bool taken = false;
    try {
        if (preload_id > 0) {
            form.fill_clients_grid(0, QString(), QString(), preload_id);
            if (!form.highlighted())
                return false;
            form.fill_inf_about_client();
            taken = true;
        } else if (!code.isEmpty()) {
            form.select_client_by_code(code);
            taken = form.take_result() == mr_ok;
        } else {
            form.fill_clients_grid(0, QString(), QString(), 0);
            taken = form.exec() == mr_ok;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
    if (taken) {
        client = form.picked_client;
        discount = form.picked_discount;
    }
    return taken;
}

int pick_client_id()
{
    TFM_SELECT_CLIENT form;
    form.show_simple_select();
    try {
        form.fill_clients_grid(0, QString(), QString(), 0);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return 0;
    }
    if (form.exec() != mr_ok)
        return 0;
    // The list stays loaded after the window closes, so the highlighted row can still be read; 0
    // means no client was picked.
    const client_row *row = form.highlighted();
    return row ? row->client_id : 0;
}
