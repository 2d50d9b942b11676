/*
 * Runs the dialog in which a combo item is put together and hands the chosen parts to the caller.
 * show_combo_form reads the groups and opens the window; a tap on a group loads its choices, a tap
 * on a choice appends or swaps a part, and refresh_parts then recomputes the sums and repaints.
 * groups and group_counts share one index, and grid rows serve directly as indexes into choices
 * and parts. Both accepting buttons refuse while a group is below its minimum.
 */
#include "orders/U_FM_COMBO.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/DialogTables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ComboStore;

namespace {

QString number_text(double value)
{
    return QString::number(value, 'g', 15);
}

QString without_first_semicolon(QString name)
{
    const qsizetype at = name.indexOf(';');
    return at < 0 ? name : name.remove(at, 1);
}

}

TFM_COMBO::TFM_COMBO(const QString &item_name, const QVector<combo_group> &combo_groups, QWidget *parent)
    : QDialog(parent),
      groups(combo_groups),
      grid_groups(DialogTables::new_table(this, "grid_groups", {"Группа", "Цена"}, 0)),
      lbl_min(new QLabel(this)),
      lbl_max(new QLabel(this)),
      lbl_chosen(new QLabel(this)),
      grid_items(DialogTables::new_table(this, "grid_items", {"Товар", "Цена"}, 0)),
      grid_parts(DialogTables::new_table(this, "grid_parts", {"Наименование", "Цена"}, -1)),
      lbl_total(new QLabel("Итого: 0", this)),
      btn_cancel(new TBigButton("Отмена", this)),
      btn_count(new TBigButton("Количество", this)),
      btn_accept(new TBigButton("Принять", this)),
      btn_note(new TBigButton("Примечание", this)),
      btn_delete(new TBigButton("Удалить", this))
{
    setObjectName("FM_COMBO");
    setWindowTitle("Выбор комбо элементов для товара: " + item_name);
    lbl_min->setObjectName("lbl_min");
    lbl_max->setObjectName("lbl_max");
    lbl_chosen->setObjectName("lbl_chosen");
    lbl_total->setObjectName("lbl_total");
    btn_cancel->setObjectName("btn_cancel");
    btn_count->setObjectName("btn_count");
    btn_accept->setObjectName("btn_accept");
    btn_note->setObjectName("btn_note");
    btn_delete->setObjectName("btn_delete");
    grid_parts->setColumnWidth(0, 190);
    grid_parts->setColumnWidth(1, 50);
    grid_parts->setStyleSheet("QTableWidget { gridline-color: silver; border: 3px solid silver; }");

    auto *labels = new QHBoxLayout;
    for (QLabel *label : {lbl_min, lbl_max, lbl_chosen})
        labels->addWidget(label);
    auto *left = new QVBoxLayout;
    left->addWidget(grid_groups, 1);
    left->addLayout(labels);
    left->addWidget(grid_items, 2);
    auto *right = new QVBoxLayout;
    right->addWidget(grid_parts, 1);
    right->addWidget(lbl_total);
    auto *sides = new QHBoxLayout;
    sides->addLayout(left, 3);
    sides->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_cancel, btn_count, btn_accept, btn_note, btn_delete})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(buttons);

    // One zero count per group, in the order of groups. show_group reads the count by the same
    // index, so the list has to be filled before the call at the end of the constructor.
    for (const combo_group &group : groups)
        group_counts.append({group.group_id, 0});
    QList<QStringList> rows;
    for (const combo_group &group : groups)
        rows.append({group.group_name, number_text(group.price)});
    DialogTables::fill_rows(grid_groups, rows);

    connect(grid_groups, &QTableWidget::cellClicked, this, &TFM_COMBO::grid_groupsClick);
    connect(grid_items, &QTableWidget::cellClicked, this, &TFM_COMBO::grid_itemsClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_count, &QPushButton::clicked, this, &TFM_COMBO::btn_countClick);
    connect(btn_accept, &QPushButton::clicked, this, &TFM_COMBO::btn_acceptClick);
    connect(btn_note, &QPushButton::clicked, this, &TFM_COMBO::btn_noteClick);
    connect(btn_delete, &QPushButton::clicked, this, &TFM_COMBO::btn_deleteClick);
    show_group(0);
}

// A window can get more than one show event, so defaults_added keeps the default parts from going
// in twice.
void TFM_COMBO::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (defaults_added)
        return;
    defaults_added = true;
    // Defaults go in as the back office set them, without the maximum or the stop list.
    for (int index = 0; index < groups.size(); ++index) {
        // choices holds one group at a time, so each group has to be made current before its
        // defaults can be looked up. A group whose choices cannot be read leaves the list empty
        // and gets no defaults.
        show_group(index);
        for (const combo_choice &choice : choices)
            if (choice.default_id == groups[index].default_item)
                add_part(choice);
    }
    show_group(0);
    refresh_parts(0);
}

int TFM_COMBO::group_index(int group_id) const
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].group_id == group_id)
            return i;
    return -1;
}

// Moves current, choices and the items grid together, so that a row tapped in the grid belongs to
// groups[current]. An index out of range changes nothing.
void TFM_COMBO::show_group(int index)
{
    if (index < 0 || index >= groups.size())
        return;
    current = index;
    const combo_group &group = groups[index];
    lbl_min->setText("Необходимо: " + QString::number(group.min_count));
    lbl_max->setText("Возможно: " + QString::number(group.max_cont));
    lbl_chosen->setText("Выбрано: " + QString::number(group_counts[index].count));
    try {
        choices = choices_of(group.group_id);
    } catch (const std::exception &error) {
        // Items left over from the previous group would be checked against this group's maximum,
        // so a failed read shows an empty list.
        choices.clear();
        report_error("Ошибка при выборе товаров комбо! ", error);
    }
    QList<QStringList> rows;
    for (const combo_choice &choice : choices)
        rows.append({choice.item_name, number_text(choice.price)});
    DialogTables::fill_rows(grid_items, rows);
    grid_groups->selectRow(index);
}

// With at given, the part there is replaced and the group's count stays, since one part leaves as
// another enters; the caller must pick a part of the same group. Otherwise the part is appended
// and counted.
void TFM_COMBO::add_part(const combo_choice &choice, int at)
{
    const int index = group_index(choice.group_id);
    complex_array part;
    part.item_id = choice.item_id;
    part.item_name = choice.item_name;
    part.prot_item_name = choice.item_name;
    part.division_id = choice.printer;
    part.count = 1;
    // The group's price is added to each of its parts: a choice at 30 in a group at 50 costs 80,
    // and two such parts cost 160.
    part.price = choice.price + (index >= 0 ? groups[index].price : 0);
    part.complex = -1;
    part.group_id = choice.group_id;
    if (at >= 0) {
        parts[at] = part;
    } else {
        parts.append(part);
        if (index >= 0)
            ++group_counts[index].count;
    }
}

// Recomputes from price and count rather than adjusting the old total, so it can follow any change
// to parts. Parts at 80 and 45.5 with count 1 give 125.5.
void TFM_COMBO::refresh_parts(int select_row)
{
    total = 0;
    QList<QStringList> rows;
    for (complex_array &part : parts) {
        part.sum = part.price * part.count;
        total += part.sum;
        rows.append({part.item_name, number_text(part.price)});
    }
    // The wanted row is held to the last one: after the third of three parts is deleted, row 2
    // becomes row 1, and with no parts left the result is -1.
    DialogTables::fill_rows(grid_parts, rows, qMin(select_row, int(parts.size()) - 1));
    lbl_total->setText("Итого: " + number_text(total));
    lbl_chosen->setText("Выбрано: " + QString::number(group_counts.value(current).count));
}

void TFM_COMBO::grid_groupsClick(int row)
{
    show_group(row);
}

void TFM_COMBO::grid_itemsClick(int row)
{
    if (row < 0 || row >= choices.size())
        return;
    const combo_choice choice = choices[row];
    if (item_in_stop_list(choice.item_id)) {
        show_message("\"" + choice.item_name + "\" находится в стоп-листе!");
        return;
    }
    const combo_group &group = groups[current];
    const int chosen = group_counts[current].count;
    if (chosen < group.max_cont) {
        add_part(choice);
        refresh_parts(int(parts.size()) - 1);
        return;
    }
    // A group limited to 1 swaps its part instead of refusing. Defaults skip the maximum, so such
    // a group may hold two parts; chosen == 1 fails then and the tap is refused until one is
    // deleted.
    if (group.max_cont == 1 && chosen == 1) {
        for (int i = int(parts.size()) - 1; i >= 0; --i)
            if (parts[i].group_id == group.group_id) {
                add_part(choice, i);
                refresh_parts(i);
                return;
            }
    }
    show_message("Нельзя выбрать товара больше чем доступное количество!");
}

// The part's group is looked up before removeAt, because afterwards the row holds another part.
// The count drops before show_group runs, which writes it to the label.
void TFM_COMBO::btn_deleteClick()
{
    const int row = grid_parts->currentRow();
    if (parts.isEmpty() || row < 0 || row >= parts.size())
        return;
    const int index = group_index(parts[row].group_id);
    if (index >= 0) {
        --group_counts[index].count;
        show_group(index);
    }
    parts.removeAt(row);
    refresh_parts(row);
}

void TFM_COMBO::btn_noteClick()
{
    const int row = grid_parts->currentRow();
    if (parts.isEmpty() || row < 0 || row >= parts.size())
        return;
    const QVector<std::pair<int, QString>> notes = TSalesMenu().line_notes(parts[row].item_id);
    if (notes.isEmpty()) {
        show_message("Нет примечаний!");
        return;
    }
    QStandardItemModel rows(int(notes.size()), 2);
    rows.setHorizontalHeaderLabels({"name", "id"});
    for (int i = 0; i < notes.size(); ++i) {
        rows.setItem(i, 0, new QStandardItem(notes[i].second));
        rows.setItem(i, 1, new QStandardItem(QString::number(notes[i].first)));
    }
    TDataSetCursor cursor{&rows, 0};
    if (!choose_from_dataset(cursor, "name", "id", "Примечание", "№"))
        return;
    complex_array &part = parts[row];
    part.note = notes[cursor.row].second;
    // Built from prot_item_name, which keeps the plain name, so a second note replaces the first:
    // "Чай" with "без сахара" reads "Чай(без сахара)".
    part.item_name = part.prot_item_name + "(" + part.note + ")";
    refresh_parts(row);
}

// A group "Напитки" with a minimum of 2 and one part chosen gives the line "Напитки" : 1 из 2.
QString TFM_COMBO::groups_below_minimum() const
{
    QString lines;
    for (int i = 0; i < groups.size(); ++i)
        if (group_counts[i].count < groups[i].min_count)
            lines += "\"" + groups[i].group_name + "\" : " + QString::number(group_counts[i].count) + " из "
                     + QString::number(groups[i].min_count) + "\n";
    return lines;
}

void TFM_COMBO::btn_acceptClick()
{
    const QString missing = groups_below_minimum();
    if (!missing.isEmpty()) {
        show_message("Не выбраны товары в группе(ах) на минимальное количество\n" + missing);
        return;
    }
    // The parts already have count 1 from add_part, so one set needs no pass over them.
    combo_quantity = 1;
    accept();
}

// Closes the dialog with a number of sets: with 3 typed, a part at 80 gets count 3 and sum 240,
// while its price stays that of one.
void TFM_COMBO::btn_countClick()
{
    if (!groups_below_minimum().isEmpty()) {
        show_message("В какой то из групп не выбрано товара на минимальное количество!");
        return;
    }
    const key_board_answer typed = key_board_input("0", false, "Введите количество", false);
    try {
        combo_quantity = string_to_float(typed.text);
    } catch (const EConvertError &) {
        combo_quantity = 0;
    }
    // A cancelled keypad still closes accepted, with its quantity 0 for the order screen to refuse.
    for (complex_array &part : parts)
        part.count = combo_quantity;
    // Run before accept() because the part sums that show_combo_form copies are computed here.
    refresh_parts(grid_parts->currentRow());
    accept();
}

// Empties the outputs before anything can fail, so a false return leaves no parts and zeros. price
// is for one set: parts at 80 and 45.5 taken three times give price 125.5 and quantity 3, with
// count 3 in each part.
bool show_combo_form(int item_id, const QString &item_name, const order_header_struct &header,
                     complex_array_type &parts, double &price, double &quantity)
{
    Q_UNUSED(header);
    parts.clear();
    price = 0;
    quantity = 0;
    QVector<combo_group> groups;
    try {
        groups = groups_of(item_id);
    } catch (const std::exception &error) {
        report_error("Ошибка при выборе групп комбо! ", error);
        show_message("Ошибка при выборе групп комбо! " + error_text(error));
        return false;
    }
    if (groups.isEmpty()) {
        show_message("Данный комбо товар не настроен, настройте товары входящие в это комбо или снимите флаг "
                     "\"комбо-товар\".");
        return false;
    }
    TFM_COMBO form(item_name, groups);
    maximize_window(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    for (const complex_array &chosen : form.chosen_parts()) {
        // A fresh part takes the named fields; the rest, such as group_id, which served the
        // counting in the dialog, keeps its default.
        complex_array part;
        part.item_id = chosen.item_id;
        part.item_name = without_first_semicolon(chosen.item_name);
        part.prot_item_name = without_first_semicolon(chosen.prot_item_name);
        part.division_id = chosen.division_id;
        part.count = chosen.count;
        part.price = chosen.price;
        part.sum = chosen.sum;
        part.service_sum = chosen.service_sum;
        part.discount_sum = chosen.discount_sum;
        part.sale_sum = chosen.sale_sum;
        part.status = chosen.status;
        part.weight = chosen.weight;
        part.note = chosen.note;
        part.complex = -1;
        parts.append(part);
        price += chosen.price;
    }
    quantity = form.quantity();
    return true;
}
