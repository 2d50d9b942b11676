/*
 * Shows the key bindings of the chosen form and rebinds the selected one to a pressed key. The
 * table is a copy of database rows, with rowIds holding the id for each line, so each change is
 * written first and then read back through load_bindings(). take_key() receives key events from
 * outside the page and reports whether it used them. The constructor reads no bindings: the table
 * stays empty until load_bindings() is called or another form is chosen.
 */
#include "core/mainwin/settings/SettingsHotKeysPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/mainwin/settings/SettingsQueries.h"
#include "core/point/KeyNames.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The caption is shown; the code is kept as item data and selects the form's rows in the queries.
const std::pair<const char *, const char *> form_choices[] = {
    {"Форма \"Режим продаж\"", "sales_form"},        {"Форма \"Оплата\"", "pay_form"},
    {"Форма \"Кассир\"", "cash_form"},               {"Форма \"Официант\"", "waiter_form"},
    {"Форма \"Выбор клиентов\"", "client_form"},     {"Форма \"Выбор сотрудников\"", "employee_form"},
};

// The keys that may be bound: Backspace to Home, Insert and Delete, the function keys, Num Lock and Scroll Lock.
bool bindable(int code)
{
    // Both ends of a range count: 47 passes and 48 does not. take_key() leaves a refused code to
    // its caller.
    return (code >= 5 && code <= 36) || (code >= 41 && code <= 47) || (code >= 112 && code <= 135)
        || (code >= 144 && code <= 145);
}

}

TSettingsHotKeysPage::TSettingsHotKeysPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_hot_keys");
    auto *layout = new QVBoxLayout(this);
    cb_forms = new QComboBox;
    cb_forms->setObjectName("cb_forms");
    for (const auto &[caption, code] : form_choices)
        cb_forms->addItem(caption, QString(code));
    layout->addWidget(cb_forms);
    // Connected only after the items are added: the first addItem changes the current index, and
    // load_bindings() would then use dbKeys before it exists.
    connect(cb_forms, &QComboBox::currentIndexChanged, this, &TSettingsHotKeysPage::load_bindings);
    dbKeys = new QTableWidget(0, 2);
    dbKeys->setObjectName("dbKeys");
    dbKeys->setHorizontalHeaderLabels({"Функция", "Клавиша"});
    dbKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    dbKeys->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbKeys, 1);
    connect(add_button(layout, "btn_default", "По умолчанию"), &QPushButton::clicked, this,
            &TSettingsHotKeysPage::btn_defaultClick);
}

QString TSettingsHotKeysPage::form_code() const
{
    return cb_forms->currentData().toString();
}

void TSettingsHotKeysPage::load_bindings()
{
    // Remembered because emptying the table loses the selection. With no current row, -1 becomes
    // 0.
    const int selected = qMax(0, dbKeys->currentRow());
    dbKeys->setRowCount(0);
    // Must be emptied and filled in step with the table, since take_key() uses the table's row
    // number as an index here.
    rowIds.clear();
    try {
        for (const THotKeyRow &row : hot_key_rows(form_code())) {
            const int line = dbKeys->rowCount();
            dbKeys->insertRow(line);
            dbKeys->setItem(line, 0, new QTableWidgetItem(row.key_name));
            dbKeys->setItem(line, 1, new QTableWidgetItem(row.key_value));
            rowIds << row.id;
        }
    } catch (const std::exception &error) {
        report_error("Ошибка загрузки горячих клавиш: ", error);
    }
    if (dbKeys->rowCount() > 0)
        dbKeys->selectRow(qMin(selected, dbKeys->rowCount() - 1));
}

bool TSettingsHotKeysPage::take_key(const QKeyEvent *event)
{
    const int code = windows_key_code(event);
    const int row = dbKeys->currentRow();
    // Nothing is asked or changed unless the tab is visible, a binding is selected and the key may
    // be bound.
    if (!isVisible() || rowIds.isEmpty() || row < 0 || !bindable(code))
        return false;
    const QString name = key_names.value(code);
    // The search covers the chosen form only, so the same key may serve in another form. The
    // selected binding counts too: pressing the key it already has gives the "already used"
    // message.
    const std::optional<QString> user = hot_key_action_of(form_code(), name);
    if (user) {
        show_message("Клавиша \"" + name + "\" уже используется для действия \"" + *user + "\"", QString(), false,
                     0, 1);
    } else if (show_message("Заменить клавишу \"" + dbKeys->item(row, 1)->text() + "\" на клавишу \"" + name
                                + "\", для действия \"" + dbKeys->item(row, 0)->text() + "\"",
                            "dlg")) {
        // The name and the code are stored together, because the name is what the table and the
        // duplicate search use.
        set_hot_key(rowIds.at(row), name, code);
        load_bindings();
    }
    // The key counts as taken even when the user declined or it was already in use; the focus
    // returns to the table for the next try.
    dbKeys->setFocus();
    return true;
}

// Asks first, because the bindings are replaced. The table has to be read again afterwards to show
// the result.
void TSettingsHotKeysPage::btn_defaultClick()
{
    if (!show_message("Установить значения по умолчанию?", "dlg"))
        return;
    set_default_hot_keys();
    load_bindings();
}
