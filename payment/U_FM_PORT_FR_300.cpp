/*
 * A technician's window that drives the fiscal register's driver directly, one button per call or
 * short series of calls, addressed by slot number. Opening it puts a fresh driver into the shared
 * fr_port_driver. A click runs inside guarded, takes the register lock, sets the driver's input
 * slots from the fields, makes the call and logs the driver's result in Info. Inputs have to be
 * set before the call that uses them, and results read before the lock is released. Port and speed
 * go to the registry once a connection succeeds and fill the fields next time.
 */
#include "payment/U_FM_PORT_FR_300.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "platform/DeviceDrivers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The register's tax sums (slots 143, 145, 147, 149) and group switches (144, 146, 148, 150) by group.
constexpr int taxSumSlots[] = {143, 145, 147, 149};
constexpr int taxGroupSlots[] = {144, 146, 148, 150};

// Surrounding spaces are accepted, so " 3 " gives 3, while an empty field or "3.5" raises. guarded
// shows the text to the user.
int to_integer(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(("«" + text + "» не является целым числом").toStdString());
    return value;
}

// Raises instead of dereferencing an empty pointer. The callers hold the register lock while they
// use the reference, since the driver object can be replaced when the window is opened.
Istix_1c &port_driver()
{
    if (!fr_port_driver)
        throw DeviceError(QStringLiteral("Драйвер ФР не загружен"));
    return *fr_port_driver;
}

// Returns the box without a parent, so it must be added to a layout, which takes it over. The grid
// to fill comes back through the reference.
QGroupBox *group(const QString &caption, QGridLayout *&layout)
{
    auto *box = new QGroupBox(caption);
    layout = new QGridLayout(box);
    return box;
}

}

// Builds the page group by group, then creates the driver and fills in the saved connection
// settings. The object names are fixed identifiers for the controls, separate from their captions.
TFM_PORT_FR_300::TFM_PORT_FR_300(QWidget *parent) : QDialog(parent)
{
    setObjectName("FM_PORT_FR_300");
    setWindowTitle("ПОРТ ФР-300");
    // A technician's window of some sixty controls: compact captions, and it scrolls rather than running off a
    // kiosk screen, where the answers below would never be seen.
    setStyleSheet("* { font-size: 11pt; } QPushButton { padding: 6px 8px; } QLineEdit { padding: 3px; }");
    auto *content = new QWidget;
    auto *scroll = new QScrollArea;
    scroll->setObjectName("port_fr_page");
    // The scroll area takes ownership of content, and the grid created on it below then lays out
    // the groups.
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Without a window manager there is no title bar to close it by.
    auto *close = new QPushButton("Закрыть");
    close->setObjectName("btn_close");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    bar->addStretch(1);
    bar->addWidget(close);
    outer->addLayout(bar);
    auto *layout = new QGridLayout(content);

    QGridLayout *connect_box = nullptr;
    layout->addWidget(group("Коннект", connect_box), 0, 0);
    ComNumber = add_edit(connect_box, 0, "ComNumber", "Номер COM ");
    BaudRate = add_edit(connect_box, 1, "BaudRate", "Скорость");
    auto *button1 = new QPushButton("Установить связь");
    button1->setObjectName("Button1");
    connect_box->addWidget(button1, 2, 0, 1, 2);
    // Connected without add_button, because Button1Click takes the lock itself and writes its own
    // two lines instead of the common answer line.
    connect(button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    add_button(connect_box, 3, 0, "Button2", "Разорвать связь", [](Istix_1c &d) { d.slot29_disconnect(); });
    auto *button3 = new QPushButton("Логические устройства");
    button3->setObjectName("Button3");
    connect_box->addWidget(button3, 4, 0, 1, 2);

    QGridLayout *reports = nullptr;
    layout->addWidget(group("Отчёты", reports), 0, 1);
    add_button(reports, 0, 0, "Button4", "Снять отчёт без гашения", [](Istix_1c &d) { d.slot53_x_report(); });
    add_button(reports, 1, 0, "Button5", "Снять отчёт с гашением", [](Istix_1c &d) { d.slot52_z_report(); });
    add_button(reports, 2, 0, "Button6", "Снять отчёт по отделам", [](Istix_1c &d) { d.service_call(51); });
    add_button(reports, 3, 0, "Button7", "Печать операционных регистров", [](Istix_1c &d) { d.service_call(61); });
    // The call makes the driver load the sums, and fill_taxes then reads them from its slots. Both
    // run under the lock add_button holds, so another user of the register cannot change the slots
    // in between.
    add_button(reports, 4, 0, "Button8", "Сумма накоплений", [this](Istix_1c &d) {
        d.service_call(21);
        fill_taxes();
    });
    add_button(reports, 5, 0, "Button9", "Получить налоговые ставки", [this](Istix_1c &d) {
        d.service_call(22);
        fill_taxes();
    });
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    reports->addWidget(Memo1, 0, 2, 6, 1);

    QGridLayout *device = nullptr;
    layout->addWidget(group("Устройство", device), 0, 2);
    add_button(device, 0, 0, "Button10", "Отрезать чек", [](Istix_1c &d) { d.slot32_cut(); });
    add_button(device, 1, 0, "Button11", "Открыть денежный ящик", [](Istix_1c &d) { d.service_call(31); });
    add_button(device, 2, 0, "Button12", "Подвинуть документ", [](Istix_1c &d) { d.slot33_feed(); });
    add_button(device, 3, 0, "Button13", "Гудок", [](Istix_1c &d) { d.service_call(27); });

    QGridLayout *display = nullptr;
    layout->addWidget(group("Дисплей", display), 1, 0);
    PrintStrDisplay = add_edit(display, 0, "PrintStrDisplay", QString());
    add_button(display, 1, 0, "Button14", "Дисплей очистить", [](Istix_1c &d) { d.service_call(57); });
    const std::pair<const char *, std::pair<const char *, int>> display_rows[] = {
        {"Button15", {"Дисплей верхняя строка", 58}},
        {"Button16", {"Дисплей нижняя строка", 59}},
        {"Button17", {"Дисплей последовательная строка", 60}}};
    int display_row = 2;
    for (const auto &[name, row] : display_rows) {
        // Copied into a plain int because a structured binding cannot be captured by a lambda
        // before C++20. The capture is by value, as the click comes long after the loop has ended.
        const int slot = row.second;
        add_button(display, display_row++, 0, name, row.first, [this, slot](Istix_1c &d) {
            // The text slot is shared with the printing buttons, so it is set again on each click,
            // before the call that shows it.
            d.slot131_text(PrintStrDisplay->text());
            d.service_call(slot);
        });
    }

    QGridLayout *states = nullptr;
    layout->addWidget(group("Состояния", states), 1, 1);
    auto *button18 = new QPushButton("Получить состояние ККМ");
    button18->setObjectName("Button18");
    states->addWidget(button18, 0, 0, 1, 2);
    // query_state locks by itself and logs a different line, hence no add_button here either.
    connect(button18, &QPushButton::clicked, this, [this] { guarded([this] { query_state(); }); });
    FDate = add_edit(states, 1, "FDate", "Дата в ККМ");
    FTime = add_edit(states, 2, "FTime", "Время ККМ");
    add_button(states, 3, 0, "Button19", "Тестовый прогом", [](Istix_1c &d) { d.service_call(35); });

    QGridLayout *checks = nullptr;
    layout->addWidget(group("Чеки", checks), 2, 0, 1, 3);
    BarCode = add_edit(checks, 0, "BarCode", "Штрих код:");
    StringForPrinting = add_edit(checks, 1, "StringForPrinting", "Строка для печати:");

    QGridLayout *closing = nullptr;
    checks->addWidget(group("Закрытие чека", closing), 2, 0, 1, 2);
    PrintStr = add_edit(closing, 0, "PrintStr", "Строка");
    Payment = add_edit(closing, 1, "Payment", "Оплата");
    add_button(closing, 2, 0, "Button20", "Закрыть чек", [this](Istix_1c &d) {
        d.slot43_close_check(PrintStr->text(), string_to_float(Payment->text()));
    });

    QGridLayout *purchase = nullptr;
    checks->addWidget(group("Покупка", purchase), 0, 2, 3, 2);
    SName = add_edit(purchase, 0, "SName", "Наименование");
    SPrice = add_edit(purchase, 1, "SPrice", "Цена");
    purchase->addWidget(new QLabel("Налог"), 2, 0);
    STax = new QComboBox;
    STax->setObjectName("STax");
    STax->addItems({"А", "Б", "В", "Г"});
    purchase->addWidget(STax, 2, 1);
    SCount = add_edit(purchase, 3, "SCount", "Кол-во");
    SDiscount = add_edit(purchase, 4, "SDiscount", "Скидка");
    SAbsolute = new QCheckBox("Абсолютное значение скидки");
    SAbsolute->setObjectName("SAbsolute");
    purchase->addWidget(SAbsolute, 5, 0, 1, 2);
    add_button(purchase, 6, 0, "Button21", "Покупка", [this](Istix_1c &d) {
        set_position(d);
        d.service_call(38);
    });
    add_button(purchase, 7, 0, "Button22", "Продажа", [this](Istix_1c &d) { sell(d); });
    add_button(purchase, 8, 0, "Button34", "Продажа картой", [this](Istix_1c &d) {
        // The one difference from Button22: the payment kind is set before the sale is registered.
        d.slot116_payment_kind("D");
        sell(d);
    });

    QGridLayout *documents = nullptr;
    checks->addWidget(group("Документы", documents), 0, 4, 3, 2);
    // These three go through open_document first, which sets the header slots and the access code;
    // the buttons in the plain table below call their slot directly.
    const std::pair<const char *, std::pair<const char *, int>> opening[] = {
        {"Button29", {"Открыть чек возврата", 45}},
        {"Button30", {"Открыть чек", 44}},
        {"Button32", {"Печать заголовка документа", 62}}};
    int document_row = 0;
    for (const auto &[name, row] : opening) {
        const int slot = row.second;
        add_button(documents, document_row++, 0, name, row.first, [this, slot](Istix_1c &d) {
            open_document(d);
            // Slots 45 and 44 have methods of their own in the driver, while 62 is reached through
            // the general call.
            if (slot == 45)
                d.slot45_open_return();
            else if (slot == 44)
                d.slot44_open_sale();
            else
                d.service_call(slot);
        });
    }
    const std::pair<const char *, std::pair<const char *, int>> plain[] = {
        {"Button23", {"Открыть служебный чек", 25}}, {"Button28", {"Закрыть служебный чек", 26}},
        {"Button31", {"ПодИтог чека", 42}},           {"Button33", {"Повтор документа", 46}}};
    for (const auto &[name, row] : plain) {
        const int slot = row.second;
        add_button(documents, document_row++, 0, name, row.first, [slot](Istix_1c &d) { d.service_call(slot); });
    }
    add_button(documents, document_row++, 0, "Button27", "Аннулировать чек", [](Istix_1c &d) { d.slot39_cancel_check(); });
    add_button(documents, document_row++, 0, "Button26", "Печать строки", [this](Istix_1c &d) {
        d.slot131_text(StringForPrinting->text());
        d.slot34_print_text();
    });
    add_button(documents, document_row++, 0, "Button25", "\"с\" Печать строки", [this](Istix_1c &d) {
        d.slot131_text(StringForPrinting->text());
        d.service_call(23);
    });
    add_button(documents, document_row++, 0, "Button24", "Печать штрих кода", [this](Istix_1c &d) {
        // Slot 66 receives the code's text and 37 then prints it, so the order matters.
        d.service_call(66, BarCode->text());
        d.service_call(37);
    });

    Info = new QPlainTextEdit;
    Info->setObjectName("Info");
    Info->setReadOnly(true);
    layout->addWidget(Info, 1, 2);

    // Created before the lock is taken, so the register is not held up meanwhile and a failed
    // creation leaves the previous driver in place.
    std::unique_ptr<Istix_1c> made = DeviceDrivers::createStix1c();
    {
        QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
        // Swapped under the lock, because another thread may be in the middle of a call on the old
        // driver.
        fr_port_driver = std::move(made);
        fr_port_driver->initialise();
    }
    // Button1Click stores these after a successful connection, so they are the last pair that
    // worked; the fields are empty before the first.
    ComNumber->setText(get_registry_value("FR_PORT_COM", QString()));
    BaudRate->setText(get_registry_value("FR_PORT_BaudRate", QString()));
}

QLineEdit *TFM_PORT_FR_300::add_edit(QGridLayout *layout, int row, const char *name, const QString &label)
{
    layout->addWidget(new QLabel(label), row, 0);
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    layout->addWidget(edit, row, 1);
    return edit;
}

// Wires a button so that calls runs guarded, under the register lock, and is followed by one line
// in Info. Callbacks passed here must not take that lock themselves. The button spans two columns
// from the given one.
void TFM_PORT_FR_300::add_button(QGridLayout *layout, int row, int column, const char *name, const QString &caption,
                                 const TCalls &calls)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    layout->addWidget(button, row, column, 1, 2);
    // calls is captured by copy, as the parameter refers to a temporary that is gone by the time
    // of the click.
    connect(button, &QPushButton::clicked, this, [this, calls] {
        guarded([this, calls] {
            // Taken inside guarded, so an exception releases it on the way out and the modal
            // message does not keep the register locked.
            QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
            calls(port_driver());
            // Still under the lock, so the result logged belongs to the call just made. It is
            // skipped when the call throws.
            add_answer_line();
        });
    });
}

// Stops exceptions at the slot, since Qt does not support them passing through its event loop.
void TFM_PORT_FR_300::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        // Works on the exception being handled, so it has to be called within the catch block.
        write_current_exception_to_error_log();
        show_message(error_text(error));
    }
}

void TFM_PORT_FR_300::add_answer_line()
{
    Istix_1c &d = port_driver();
    // Read into a variable first, because the order in which the operands of + are evaluated is
    // not fixed and the two driver calls would otherwise have none.
    const QString text = d.slot124_result_text();
    Info->appendPlainText(text + " " + QString::number(d.slot123_result_code()));
}

void TFM_PORT_FR_300::Button1Click()
{
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
    Istix_1c &d = port_driver();
    // Port and speed must be in place before slot28_connect. A field that is no whole number
    // raises before the connection is tried, so nothing is logged or stored.
    d.slot74_port(to_integer(ComNumber->text()));
    d.slot68_baud_rate(to_integer(BaudRate->text()));
    d.slot28_connect();
    const int code = d.slot123_result_code();
    Info->appendPlainText("Код-ошибки:" + QString::number(code));
    Info->appendPlainText("Описание-ошибки:" + d.slot124_result_text());
    // Any other code is a failed connection, and the registry keeps the pair that worked before.
    if (code != 0)
        return;
    set_registry_value("FR_PORT_COM", ComNumber->text());
    set_registry_value("FR_PORT_BaudRate", BaudRate->text());
}

// Shows the four group sums as they stand in the driver, so the caller must have run call 21 or 22
// and must hold the lock. The line for index 2, for example, starts with "Tax3=" and reads slot
// 147.
void TFM_PORT_FR_300::fill_taxes()
{
    Memo1->clear();
    for (int group = 0; group < 4; ++group)
        Memo1->appendPlainText("Tax" + QString::number(group + 1) + "="
                               + port_driver().service_read(taxSumSlots[group]).toString());
}

void TFM_PORT_FR_300::query_state()
{
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
    Istix_1c &d = port_driver();
    // Refreshes the driver's state; the reads below would otherwise return the values of an
    // earlier query.
    d.slot30_query_state();
    FDate->setText(d.service_read(75).toString());
    FTime->setText(d.service_read(151).toString());
    const QString text = d.slot124_result_text();
    Info->appendPlainText(text + "  " + d.service_read(82).toString());
}

// Loads the fields into the driver's slots for one position and registers nothing; the caller
// makes the registering call afterwards, under the same lock.
void TFM_PORT_FR_300::set_position(Istix_1c &d)
{
    d.slot118_price(string_to_float(SPrice->text()));
    // The switches keep their value between calls, so all four are cleared before one is set.
    // Otherwise a position could carry the group of the previous one as well.
    for (int slot : taxGroupSlots)
        d.service_call(slot, 0);
    // The items of STax stand in the order of the slots: "В" has index 2 and switches on slot 148.
    // No selection, index -1, falls back to the first group.
    d.service_call(taxGroupSlots[STax->currentIndex() < 0 ? 0 : STax->currentIndex()], 1.0);
    d.slot131_text(SName->text());
    d.slot120_quantity(string_to_float(SCount->text()));
    d.service_call(80, string_to_float(SDiscount->text()));
}

void TFM_PORT_FR_300::sell(Istix_1c &d)
{
    set_position(d);
    // Tells the driver whether the discount set by set_position is an absolute value, so it has to
    // precede the registration.
    d.service_call(64, SAbsolute->isChecked() ? 1 : 0);
    d.slot49_register_sale();
}

void TFM_PORT_FR_300::open_document(Istix_1c &d)
{
    d.slot112_receipt_header(1);
    // Read from the registry on each opening, so a changed code works without reopening the
    // window; a missing one is sent as an empty string.
    d.slot114_access_code(get_registry_value("fr_port_access_code", QString()));
    d.slot78_document_header(1);
}

bool show_port_fr_form()
{
    TFM_PORT_FR_300 form;
    maximize_window(&form);
    form.exec();
    // No control of the window closes it with OK.
    return false;
}
