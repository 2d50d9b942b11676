/*
 * Builds the receipts tab and ties its controls to stored settings and to the variables the
 * running program reads. The constructor creates the controls, load() fills the boxes and the tax
 * field, and fill_printer_lists() refills the printer combos. A printer choice is stored as soon
 * as it is made, while the tax percent waits for its save button. The printer combos share
 * printerLists: add_printer_list() appends to it, the constructor lays its entries out, and
 * fill_printer_lists() goes over it again.
 */
#include "core/mainwin/settings/SettingsReceiptPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/mainwin/settings/ReportDesigner.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/mainwin/settings/SettingsQueries.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/report/ReportPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the constructor's table of boxes. The effect carries the new tick state into a
// variable of the run and is nullptr where the row has no such variable to update.
struct TReceiptBox
{
    const char *name;
    const char *caption;
    const char *setting;
    TBoxEffect effect;
};

const struct
{
    const char *caption;
    // Serves twice: as the ending of the button's object name and as the argument of
    // edit_report_template(). The row "act" gives the button btn_template_act and opens the
    // template "act".
    const char *name;
} template_buttons[] = {
    {"Остатки на складе", "remains_report"}, {"Этикетка", "sticker"},
    {"Итоговый отчет", "total_report"},      {"Счет об оплате", "fiscschet"},
    {"Материальная вед.", "material_report"}, {"Этикетка мал.", "sticker_small"},
    {"Акт реализации", "act"},               {"Счет на оплату", "schet"},
    {"Касса", "cash_report"},                {"Этикетка стар. нов. цена", "sticker_desc_price"},
    {"Салон", "salon_report"},               {"Подзаказник", "subschet"},
};

const QString line_break = QStringLiteral("\r\n");

}

TSettingsReceiptPage::TSettingsReceiptPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_receipts");
    auto *layout = new QVBoxLayout(this);
    // This box is an option, not a registry value: load() reads it with option_ticked(), so it
    // stays out of registryBoxes.
    chk_fr_like_printer = add_option_box(layout, "chk_fr_like_printer",
                                         "Использовать ФР как простой принтер (только АТОЛ драйвер)",
                                         "useFRLikePrinter");
    // The rows stand in the order the boxes appear on the tab. The not_print_null_pos effect
    // ignores its argument and reads the registry, so it depends on the new value being stored
    // before the effect runs.
    const TReceiptBox boxes[] = {
        {"chk_print_note_in_order", "Печатать примечание к блюду в счете на\\об оплате", "print_note_in_order",
         nullptr},
        {"chk_paper_58", "Использовать 58мм бумагу", "paper_58", [](bool on) { paper_58 = on; }},
        {"chk_sub_order_emp_client", "На подзаказнике печатать вместо сотрудника имя клиента",
         "sub_order_emp_client", [](bool on) { sub_order_emp_client = on; }},
        {"chk_preorder_client_inf", "Печатать в счете на оплату информацию о клиенте", "preorder_client_inf",
         [](bool on) { preorder_client_inf = on; }},
        {"chk_preorder_client_sum", "Печатать в счете на оплату сумму покупок клиента", "preorder_client_sum",
         [](bool on) { preorder_client_sum = on; }},
        {"chk_print_serv_android", "Сервер печати для андриода", "print_serv_android", nullptr},
        {"chk_not_print_combo_staff", "Не печатать комбо состав в чеках для клиента", "not_print_combo_staff",
         nullptr},
        {"chk_not_print_precheck_ff", "Не печатать пречек в режиме продаж", "not_print_precheck_ff", nullptr},
        {"chk_print_barcode_session", "Печатать штрихкод при открытии сессии", "print_barcode_session",
         [](bool on) { print_barcode_session = on; }},
        {"chk_print_tax", "Печатать НДС в счете об оплате", "print_tax", [](bool on) { print_tax = on ? 1 : 0; }},
        {"chk_save_loc_check", "Сохранять во внешний файл распечатанные чеки", "save_loc_check",
         [](bool on) { save_loc_check = on ? 1 : 0; }},
        {"chk_not_print_null_pos", "Не печатать нулевые позиции в чеке", "not_print_null_pos",
         [](bool) { not_print_null_pos = registry_int("not_print_null_pos", 0); }},
    };
    for (const TReceiptBox &box : boxes) {
        QCheckBox *control = add_registry_box(layout, box.name, box.caption, box.setting, box.effect);
        // load() walks this list and takes each setting's name from the box's "setting" property,
        // so a row added to the table is loaded without further code.
        registryBoxes << control;
    }
    // Loaded from the current run's value rather than the stored one.
    chk_print_guest_count = add_registry_box(layout, "chk_print_guest_count", "Печатать количество гостей в чеках",
                                             "print_guest_count",
                                             [](bool on) { print_guest_count = on ? 1 : 0; });

    auto *taxRow = new QHBoxLayout;
    edt_tax = add_keypad_field(taxRow, "edt_tax", "img_tax_keypad", "Процент НДС:", "Процент налога");
    connect(add_button(taxRow, "btn_save_tax", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsReceiptPage::btn_save_taxClick);
    layout->addLayout(taxRow);

    // Each list keeps a pointer to the run's variable for its document and writes through it on a
    // choice, so these variables must outlive the page.
    add_printer_list("cb_default_printer", "Принтер для печати счета на оплату", "default_printer",
                     &default_printer);
    add_printer_list("cb_default_printer_final", "Принтер для печати счета об оплате и итогового отчета",
                     "default_printer_final", &default_printer_final);
    add_printer_list("cb_default_printer_sub", "Принтер для печати подзаказников", "default_printer_sub",
                     &default_printer_sub);
    // The lists have no parent until addWidget() puts them into the page's layout, which makes the
    // page their owner. Labels and lists follow the order of the add_printer_list() calls.
    for (const TPrinterList &printer : printerLists) {
        layout->addWidget(new QLabel(printer.list->property("caption").toString()));
        layout->addWidget(printer.list);
    }
    connect(add_button(layout, "btn_printer_list", "Список принтеров"), &QPushButton::clicked, this,
            &TSettingsReceiptPage::btn_printer_listClick);

    auto *templates = new QGroupBox("Редактирование шаблонов печатных форм");
    auto *grid = new QGridLayout(templates);
    int index = 0;
    for (const auto &button : template_buttons) {
        auto *control = new QPushButton(button.caption);
        control->setObjectName(QString("btn_template_") + button.name);
        // Four buttons to a row: index 5, "sticker_small", lands in row 5 / 4 = 1, column 5 % 4 =
        // 1. The twelve templates fill three rows.
        grid->addWidget(control, index / 4, index % 4);
        ++index;
        // The lambda takes its own copy of the name, because the click comes long after the loop
        // variable is gone.
        const QString name = button.name;
        connect(control, &QPushButton::clicked, this, [this, name] {
            edit_report_template(name);
            emit templateEdited();
        });
    }
    layout->addWidget(templates);
    layout->addStretch();
}

// Creates a combo and registers it in printerLists without placing it or filling it. The caption
// travels as a property, which the constructor turns into the label above the list.
QComboBox *TSettingsReceiptPage::add_printer_list(const char *name, const QString &caption, const QString &setting,
                                                  QString *inMemory)
{
    auto *list = new QComboBox;
    list->setObjectName(name);
    list->setProperty("caption", caption);
    // Editable only to show the default printer's name while no item is selected; the text is not typed into.
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
    printerLists << TPrinterList{list, setting, inMemory};
    // QComboBox::activated fires on the user's choice and not on changes made by code, so
    // refilling the lists does not overwrite the stored printer.
    connect(list, &QComboBox::activated, this, [list, setting, inMemory](int index) {
        if (index < 0)
            return;
        // The registry is written first and the variable is then read back from it, so the run
        // works with the name as stored.
        set_registry_value(setting, list->itemText(index));
        *inMemory = get_registry_value(setting, QString());
    });
    return list;
}

void TSettingsReceiptPage::load()
{
    load_box(chk_fr_like_printer, option_ticked("useFRLikePrinter"));
    for (QCheckBox *box : registryBoxes)
        load_box(box, registry_ticked(box->property("setting").toString()));
    // The box is ticked for the value 1 exactly, the same value its effect writes for a tick.
    load_box(chk_print_guest_count, print_guest_count == 1);
    edt_tax->setText(get_registry_value("tax_percent", QString()));
}

// Needs the lists registered by the constructor and can be called repeatedly, since each combo is
// cleared before the installed names are added. Neither the registry nor the run's variables
// change here.
void TSettingsReceiptPage::fill_printer_lists()
{
    const QStringList names = ReportPrinters::installed();
    const QString shown = ReportPrinters::defaultPrinter();
    for (const TPrinterList &printer : printerLists) {
        printer.list->clear();
        printer.list->addItems(names);
        // The match is by exact name, and -1 means the stored printer is not installed. With "A"
        // and "B" installed and "C" stored, no item is selected and the default printer's name is
        // shown instead.
        const int stored = names.lastIndexOf(get_registry_value(printer.setting, QString()));
        // Must come before setEditText(): selecting -1 empties the edit line and would wipe the
        // name shown there.
        printer.list->setCurrentIndex(stored);
        if (stored < 0)
            printer.list->setEditText(shown);
    }
}

void TSettingsReceiptPage::btn_save_taxClick()
{
    // The registry keeps the text as typed, while the run gets a number, with 0 passed as the
    // fallback.
    set_registry_value("tax_percent", edt_tax->text());
    tax_percent = number_or(edt_tax->text(), 0);
}

void TSettingsReceiptPage::btn_printer_listClick()
{
    QString text = "OS" + line_break;
    for (const QString &name : ReportPrinters::installed())
        text += "\"" + name + "\"" + line_break;
    // Shown before the database is read, so the message holds the system's printers alone. The
    // "Base" part is appended afterwards and reaches just the log.
    show_message("Список принтеров: " + text);
    text += line_break + "Base" + line_break;
    // base_printers() raises when the query fails. Catching it here lets the log still receive the
    // system's printers gathered above.
    try {
        for (const auto &[name, sysname] : base_printers())
            text += "\"" + name + "\":\"" + sysname + "\"" + line_break;
    } catch (const std::exception &error) {
        report_error("Не удалось прочитать принтеры базы: ", error);
    }
    write_screen_log(text);
}
