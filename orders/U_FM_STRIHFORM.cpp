/*
 * Leads the user from an unknown barcode to a new local item: a question, a search of the global
 * catalogue, a choice of row, a name and price to confirm, and a result. The steps are panels in
 * one layout, and show_panel leaves one of them visible. Both requests read their answers alike:
 * no answer or one without lines is a failure, a refusal carries its text in field 2, and anything
 * else is data. The added flag is set only after the local insert and decides how the dialog
 * closes.
 */
#include "orders/U_FM_STRIHFORM.h"

#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "orders/GlobalCatalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace GlobalCatalogue;

namespace {

constexpr int caption_list = 5;

// Entries 16 to 20 are asked for without a built-in text, so for them dictionary_caption gets an
// empty string.
QString caption(int entry, const QString &built_in = QString())
{
    return dictionary_caption(caption_list, entry, built_in);
}

QString request_failed_text()
{
    return caption(18);
}

TBigButton *panel_button(QWidget *panel, const char *name, const QString &text)
{
    auto *button = new TBigButton(text, panel);
    button->setObjectName(name);
    return button;
}

QLabel *panel_label(QWidget *panel, const char *name, const QString &text)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(name);
    // Some labels show text taken from an answer; plain text keeps QLabel from interpreting markup
    // in it.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget *new_panel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

}

// Members are initialised in the order the class declares them, so each panel has to be declared
// ahead of the widgets that take it as their parent.
TFM_STRIHFORM::TFM_STRIHFORM(const QString &barcode, QWidget *parent)
    : QDialog(parent),
      MS(barcode),
      pnl_question(new_panel(this, "pnl_question")),
      lbl_question(panel_label(pnl_question, "lbl_question", caption(1, "Товар не найден хотите добавить?"))),
      btn_yes(panel_button(pnl_question, "btn_yes", caption(2, "Да"))),
      btn_read(panel_button(pnl_question, "btn_read", caption(3, "Прочитано"))),
      btn_no(panel_button(pnl_question, "btn_no", caption(4, "Нет"))),
      pnl_search(new_panel(this, "pnl_search")),
      lbl_search(panel_label(pnl_search, "lbl_search", caption(5, "Поиск..."))),
      pnl_list(new_panel(this, "pnl_list")),
      lbl_list(panel_label(pnl_list, "lbl_list", caption(6, "Выберите товар и нажмите добавить"))),
      grid_list(new QTableWidget(0, 2, pnl_list)),
      btn_add(panel_button(pnl_list, "btn_add", caption(14, "Добавить"))),
      btn_list_cancel(panel_button(pnl_list, "btn_list_cancel", caption(9, "Отменить"))),
      pnl_save(new_panel(this, "pnl_save")),
      lbl_save(panel_label(pnl_save, "lbl_save", caption(10, "Установите Вашу цену товара"))),
      edt_name(new QLineEdit(pnl_save)),
      btn_name_keyboard(panel_button(pnl_save, "btn_name_keyboard", "...")),
      edt_price(new QLineEdit(pnl_save)),
      btn_price_keypad(panel_button(pnl_save, "btn_price_keypad", "...")),
      btn_save(panel_button(pnl_save, "btn_save", caption(12, "Сохранить"))),
      btn_save_cancel(panel_button(pnl_save, "btn_save_cancel", caption(9, "Отменить"))),
      pnl_result(new_panel(this, "pnl_result")),
      lbl_result(panel_label(pnl_result, "lbl_result", QString())),
      btn_close(panel_button(pnl_result, "btn_close", caption(13, "Закрыть")))
{
    setObjectName("FM_STRIHFORM");
    setWindowTitle("ВНИМАНИЕ!");
    btn_read->hide();
    grid_list->setObjectName("grid_list");
    // The cells are read-only because name and price are changed in the fields of pnl_save, while
    // the table keeps the catalogue values to fall back on.
    grid_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both headers are hidden because fill_catalogue writes the column titles into row 0 as
    // ordinary cells.
    grid_list->horizontalHeader()->hide();
    grid_list->verticalHeader()->hide();
    edt_name->setObjectName("edt_name");
    edt_price->setObjectName("edt_price");

    auto *question = new QVBoxLayout(pnl_question);
    question->addWidget(lbl_question, 1);
    auto *answers = new QHBoxLayout;
    for (TBigButton *button : {btn_yes, btn_read, btn_no})
        answers->addWidget(button);
    question->addLayout(answers);
    (new QVBoxLayout(pnl_search))->addWidget(lbl_search);
    auto *list = new QVBoxLayout(pnl_list);
    list->addWidget(lbl_list);
    list->addWidget(grid_list, 1);
    list->addLayout(half_button_bar(btn_add, btn_list_cancel));
    auto *save = new QGridLayout(pnl_save);
    save->addWidget(lbl_save, 0, 0, 1, 3);
    save->addWidget(new QLabel(caption(11, "Название:"), pnl_save), 1, 0);
    save->addWidget(edt_name, 1, 1);
    save->addWidget(btn_name_keyboard, 1, 2);
    save->addWidget(new QLabel(caption(15, "Цена:"), pnl_save), 2, 0);
    save->addWidget(edt_price, 2, 1);
    save->addWidget(btn_price_keypad, 2, 2);
    save->addLayout(half_button_bar(btn_save, btn_save_cancel), 3, 0, 1, 3);
    auto *result = new QVBoxLayout(pnl_result);
    result->addWidget(lbl_result, 1);
    result->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    for (QWidget *panel : {pnl_question, pnl_search, pnl_list, pnl_save, pnl_result})
        layout->addWidget(panel);
    resize(700, 450);

    connect(btn_yes, &QPushButton::clicked, this, &TFM_STRIHFORM::btn_yesClick);
    connect(btn_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_list, &QTableWidget::cellClicked, this, &TFM_STRIHFORM::grid_listClick);
    connect(btn_add, &QPushButton::clicked, this, &TFM_STRIHFORM::btn_addClick);
    connect(btn_list_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_name_keyboard, &QPushButton::clicked, this, &TFM_STRIHFORM::btn_name_keyboardClick);
    connect(btn_price_keypad, &QPushButton::clicked, this, &TFM_STRIHFORM::btn_price_keypadClick);
    connect(btn_save, &QPushButton::clicked, this, &TFM_STRIHFORM::btn_saveClick);
    // Cancelling here returns to the list so that another row can be chosen, while cancelling on
    // the list rejects the whole dialog.
    connect(btn_save_cancel, &QPushButton::clicked, this, [this] { show_panel(pnl_list); });
    connect(btn_close, &QPushButton::clicked, this, [this] { done(added ? Accepted : Rejected); });
    show_panel(pnl_question);
}

void TFM_STRIHFORM::show_panel(QWidget *panel)
{
    for (QWidget *each : {pnl_question, pnl_search, pnl_list, pnl_save, pnl_result})
        each->setVisible(each == panel);
}

void TFM_STRIHFORM::show_result(const QString &text)
{
    lbl_result->setText(text);
    show_panel(pnl_result);
}

// Each way out leaves pnl_search: a failure, a refusal or an exception ends on pnl_result, where
// only closing remains, and a usable answer goes on to fill_catalogue.
void TFM_STRIHFORM::btn_yesClick()
{
    show_panel(pnl_search);
    try {
        const std::optional<QString> answer = find_in_global(MS);
        // The client's substitute for a failed request is no catalogue row to create.
        // An empty answer is malformed, like a failed request.
        if (!answer || answer_lines(*answer).isEmpty()) {
            show_result(request_failed_text());
            return;
        }
        if (is_refusal(*answer)) {
            show_result(field(*answer, 2));
            return;
        }
        fill_catalogue(answer_lines(*answer));
    } catch (const std::exception &error) {
        report_error(error);
        show_result(request_failed_text());
    }
}

// Row 0 holds the titles, so lines[i] lands in row i + 1: three lines make four rows, with the
// first product in row 1. Field 1 of a line is the name and field 2 the price, which passes
// through shown_price.
void TFM_STRIHFORM::fill_catalogue(const QStringList &lines)
{
    grid_list->setRowCount(int(lines.size()) + 1);
    grid_list->setItem(0, 0, new QTableWidgetItem(caption(7, "Наименование")));
    grid_list->setItem(0, 1, new QTableWidgetItem(caption(8, "Стоимость")));
    for (int i = 0; i < lines.size(); ++i) {
        grid_list->setItem(i + 1, 0, new QTableWidgetItem(field(lines[i], 1)));
        grid_list->setItem(i + 1, 1, new QTableWidgetItem(shown_price(field(lines[i], 2))));
    }
    // The price column gets half the width less 50 and the name column the rest, neither below 50.
    // A grid 600 wide gives 250 and 350; one 120 wide gives 50 and 70.
    const int price_width = qMax(50, grid_list->width() / 2 - 50);
    grid_list->setColumnWidth(1, price_width);
    grid_list->setColumnWidth(0, qMax(50, grid_list->width() - price_width));
    show_panel(pnl_list);
    // With the focus here the arrow keys can move the current row, which btn_addClick picks up.
    grid_list->setFocus();
}

// Gives the catalogue text of the chosen row, not what was typed later. The title row, no
// selection or a missing cell all give an empty string, as item() returns null where there is no
// cell.
QString TFM_STRIHFORM::selected_cell(int column) const
{
    const QTableWidgetItem *cell = grid_list->item(selected_row, column);
    return selected_row >= 1 && cell ? cell->text() : QString();
}

// A click on the title row is ignored and keeps the earlier choice. Any other row overwrites both
// edit fields with its own name and price.
void TFM_STRIHFORM::grid_listClick(int row)
{
    if (row < 1)
        return;
    selected_row = row;
    edt_name->setText(selected_cell(0));
    edt_price->setText(selected_cell(1));
}

void TFM_STRIHFORM::btn_addClick()
{
    // Moving by keyboard changes the current row without a cellClicked signal, so the row is read
    // again here. This also resets the fields to the catalogue values when the user comes back
    // from a cancelled save.
    if (grid_list->currentRow() >= 1)
        grid_listClick(grid_list->currentRow());
    show_panel(pnl_save);
}

void TFM_STRIHFORM::btn_name_keyboardClick()
{
    const QString name = get_virtual_board_text();
    // An empty text from the board puts back the catalogue name of the chosen row, not the name
    // the field held before.
    edt_name->setText(name.isEmpty() ? selected_cell(0) : name);
}

void TFM_STRIHFORM::btn_price_keypadClick()
{
    const key_board_answer typed = key_board_input(edt_price->text(), false, caption(17), false);
    // Cancelling the keypad also returns to the catalogue price: with 45 in the row and 50 typed
    // earlier, a cancel leaves 45.
    edt_price->setText(typed.cancelled ? selected_cell(1) : typed.text);
}

// Saving has two stages: add_in_back sends the barcode with the edited name and price, then
// insert_local_item writes the lines of its answer, not the contents of the fields.
void TFM_STRIHFORM::btn_saveClick()
{
    try {
        const std::optional<QString> answer = add_in_back(MS, edt_name->text(), edt_price->text());
        if (!answer || answer_lines(*answer).isEmpty()) {
            show_result(request_failed_text());
            return;
        }
        if (is_refusal(*answer)) {
            // Unlike a refused search, this one leaves pnl_save open, so the name or price can be
            // changed and sent again.
            show_message(field(*answer, 2));
            return;
        }
        // A separate handler, because the request has already succeeded by now. A failed local
        // insert gets its own text instead of the failed-request one, and added stays as it was,
        // so the caller is not told that the item exists.
        try {
            insert_local_item(answer_lines(*answer));
        } catch (const std::exception &error) {
            report_error("Товар из глобального каталога не записан! ", error);
            show_result(caption(20));
            return;
        }
        added = true;
        show_result(caption(19));
    } catch (const std::exception &error) {
        report_error(error);
        show_result(request_failed_text());
    }
}

// An empty barcode returns false without opening the dialog. Otherwise the result comes from
// item_added, not from the code exec returns.
bool check_unknown_barcode(const QString &barcode)
{
    if (barcode.isEmpty())
        return false;
    try {
        TFM_STRIHFORM form(barcode);
        form.exec();
        return form.item_added();
    } catch (const std::exception &error) {
        show_message(caption(16) + " " + error_text(error));
        return false;
    }
}
