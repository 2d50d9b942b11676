/*
 * Runs a time clock: a code from a card or the on-screen keyboard goes to DM_URV, which answers
 * with the employee's name and whether this was an arrival or a departure. Both inputs meet in
 * take_code, which refreshes the list of people at work and then greets. Keyboard focus belongs in
 * ePwd, because a card reader types into whatever has it. A one-second timer keeps the clock label
 * current, while showEvent sets the date and reloads the list.
 */
#include "venue/U_FM_URV.h"

#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "venue/U_DM_URV.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looks the caption up under 2 and the entry number, passing the Russian text along, so each
// number has to stay tied to its phrase.
QString text(int entry, const char *builtIn)
{
    return dictionary_caption(2, entry, QString::fromUtf8(builtIn));
}

QLabel *label(const QString &caption, QWidget *parent, int point_size)
{
    auto *result = new QLabel(caption, parent);
    result->setAlignment(Qt::AlignCenter);
    QFont font = result->font();
    font.setPointSize(point_size);
    result->setFont(font);
    return result;
}

}

TFM_URV::TFM_URV(QWidget *parent)
    : QDialog(parent), lb_Date(label(QString(), this, 18)), lb_Time(label(QString(), this, 28)),
      ePwd(new QLineEdit(this)), btn_Pass(new QPushButton(text(5, "Ввести код вручную:"), this)),
      btn_close_gift(new QPushButton(text(8, "Закрыть"), this)), asgEmp(new QTableWidget(0, 2, this)),
      Timer1(new QTimer(this))
{
    setObjectName("FM_URV");
    setWindowTitle("Учет рабочего времени");
    lb_Date->setObjectName("lb_Date");
    lb_Time->setObjectName("lb_Time");
    // The code signs the employee in elsewhere too: it is never shown.
    ePwd->setObjectName("ePwd");
    ePwd->setEchoMode(QLineEdit::Password);
    btn_Pass->setObjectName("btn_Pass");
    btn_close_gift->setObjectName("btn_close_gift");
    // The Return that ends a code must not press a button of the dialog.
    for (QPushButton *button : {btn_Pass, btn_close_gift})
        button->setAutoDefault(false);
    asgEmp->setObjectName("asgEmp");
    asgEmp->setHorizontalHeaderLabels({text(9, "Сотрудник"), text(10, "Время")});
    asgEmp->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    asgEmp->verticalHeader()->hide();
    asgEmp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    asgEmp->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list never takes focus, so a tap on it does not divert the next card's characters from
    // ePwd.
    asgEmp->setFocusPolicy(Qt::NoFocus);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(text(6, "УЧЕТ РАБОЧЕГО ВРЕМЕНИ"), this, 20));
    layout->addWidget(lb_Date);
    layout->addWidget(lb_Time);
    layout->addWidget(label(text(1, "Добро пожаловать"), this, 14));
    layout->addWidget(label(text(2, "Пожалуйста, пройдите авторизацию"), this, 12));
    layout->addWidget(label(text(3, "Воспользуйтесь магнитной картой"), this, 12));
    layout->addWidget(ePwd);
    layout->addWidget(label(text(4, "или введите код вручную"), this, 12));
    layout->addWidget(btn_Pass);
    layout->addWidget(label(text(7, "Сейчас на работе"), this, 14));
    layout->addWidget(asgEmp, 1);
    layout->addWidget(btn_close_gift);

    // A card reader ends the code with a line break, which arrives as Return; Enter on the keypad likewise.
    connect(ePwd, &QLineEdit::returnPressed, this, &TFM_URV::ePwdReturn);
    connect(btn_Pass, &QPushButton::clicked, this, &TFM_URV::btn_PassClick);
    connect(btn_close_gift, &QPushButton::clicked, this, &QDialog::accept);
    connect(Timer1, &QTimer::timeout, this, &TFM_URV::Timer1Timer);
    // Fills the clock label at once; the first timeout comes a second later.
    Timer1Timer();
    Timer1->start();
}

void TFM_URV::Timer1Timer()
{
    lb_Time->setText(QTime::currentTime().toString("hh:mm"));
}

void TFM_URV::ePwdReturn()
{
    // The field is emptied before the code is processed, so it is already clear for the next card
    // even if processing fails.
    const QString code = ePwd->text();
    ePwd->clear();
    take_code(code);
}

void TFM_URV::btn_PassClick()
{
    // A cancelled keyboard is dropped here; a confirmed but empty entry is dropped in take_code.
    const key_board_answer typed = key_board_input(QString(), true, text(14, "Введите код"), false);
    if (!typed.cancelled)
        take_code(typed.text);
}

void TFM_URV::take_code(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    QString name, action;
    QDateTime dt;
    DM_URV->emp_action(code.trimmed(), name, action, dt);
    // The refresh comes before the greeting, so the list already reflects the change when the
    // message appears. An action other than come or leave brings no greeting, but the list is
    // still reloaded.
    fill_employees();
    if (action == QLatin1String("come"))
        show_message(text(12, "Добро пожаловать, ") + name, QString(), true, 1000);
    else if (action == QLatin1String("leave"))
        show_message(text(13, "До свидания, ") + name, QString(), true, 1000);
    ePwd->clear();
    ePwd->setFocus();
}

void TFM_URV::fill_employees()
{
    const QList<urv_at_work_row> rows = DM_URV->employees_at_work();
    // Fitting the table to the new count also drops leftover rows when fewer people are at work;
    // setItem then replaces the old cells, and the table owns the new ones.
    asgEmp->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        asgEmp->setItem(row, 0, new QTableWidgetItem(rows[row].name));
        asgEmp->setItem(row, 1, new QTableWidgetItem(rows[row].time));
    }
}

void TFM_URV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lb_Date->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    ePwd->clear();
    ePwd->setFocus();
    fill_employees();
}

bool show_urv_form()
{
    try {
        TFM_URV form(QApplication::activeWindow());
        form.exec();
    } catch (const std::exception &error) {
        show_message(text(11, "Ошибка открытия терминала: ") + error_text(error));
    }
    // True is returned after an error too, so the result does not tell whether the terminal
    // opened.
    return true;
}
