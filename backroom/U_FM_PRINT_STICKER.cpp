/*
 * Lets the user find an item, pick one of its barcodes and print a number of label copies for it.
 * A search or a change of price type runs show_items and then show_barcodes, while a click on an
 * item runs only the second. The lists items and barcodes mirror the rows of the two grids, so a
 * grid's row number serves as the index into its list; whatever refills one has to refill the
 * other. Printing takes its barcode, label type, printer and price type from the controls at the
 * moment of the press.
 */
#include "backroom/U_FM_PRINT_STICKER.h"

#include "backroom/LabelControls.h"
#include "backroom/U_FM_FASOFKA.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "payment/U_DM_PRINT.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

using LabelControls::button;

// Also the least width of the name column in show_items.
constexpr int id_width = 50;
constexpr int price_width = 100;

}

// Builds and connects the widgets only; the data is loaded by init_form, which has to run before
// the window is of use.
TFM_PRINT_STICKER::TFM_PRINT_STICKER(QWidget *parent)
    : QDialog(parent), DBLookupComboBox1(new QComboBox(this)), Edit2(new QLineEdit(this)),
      Button1(button(this, "Button1", "Найти")), Image3(button(this, "Image3", "Клавиатура")),
      grid_item(new TTouchGrid(this)), q_items(new QStandardItemModel(this)), grid_shtrih(new TTouchGrid(this)),
      q_shtrih(new QStandardItemModel(this)), memo_desc(new QPlainTextEdit(this)), combo_printer(new QComboBox(this)),
      label_types(new QButtonGroup(this)), Edit1(new QLineEdit("1", this)), Image1(button(this, "Image1", "...")),
      btn_print(button(this, "btn_print", "Печатать выбранный штрих-код")),
      btn_fasofka(button(this, "btn_fasofka", "Открыть новую форму печати")),
      btn_close(button(this, "btn_close", "Закрыть"))
{
    setObjectName("FM_PRINT_STICKER");
    setWindowTitle("Печать этикеток");
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    Edit2->setObjectName("Edit2");
    grid_item->setObjectName("grid_item");
    grid_item->setModel(q_items);
    grid_shtrih->setObjectName("grid_shtrih");
    grid_shtrih->setModel(q_shtrih);
    memo_desc->setObjectName("memo_desc");
    memo_desc->setReadOnly(true);
    combo_printer->setObjectName("combo_printer");
    rg_type = LabelControls::radio_group(this, "rg_type", "Тип этикетки", LabelControls::label_type_captions(),
                                         label_types);
    Edit1->setObjectName("Edit1");

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel("Тип цены", this));
    search->addWidget(DBLookupComboBox1, 1);
    search->addWidget(Edit2, 2);
    search->addWidget(Button1);
    search->addWidget(Image3);
    auto *right = new QVBoxLayout;
    right->addWidget(grid_shtrih, 1);
    right->addWidget(new QLabel("Описание товара", this));
    right->addWidget(memo_desc, 1);
    right->addWidget(new QLabel("Принтер для печати", this));
    right->addWidget(combo_printer);
    right->addWidget(rg_type);
    auto *copies = new QHBoxLayout;
    copies->addWidget(new QLabel("Количество копий", this));
    copies->addWidget(Edit1, 1);
    copies->addWidget(Image1);
    right->addLayout(copies);
    auto *lists = new QHBoxLayout;
    lists->addWidget(grid_item, 3);
    lists->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_print);
    buttons->addWidget(btn_fasofka);
    buttons->addWidget(btn_close);
    auto *page = new QVBoxLayout(this);
    page->addLayout(search);
    page->addLayout(lists, 1);
    page->addLayout(buttons);

    connect(grid_item, &QAbstractItemView::clicked, this, &TFM_PRINT_STICKER::grid_itemClick);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFM_PRINT_STICKER::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFM_PRINT_STICKER::Button1Click);
    connect(Image1, &QPushButton::clicked, this, &TFM_PRINT_STICKER::Image1Click);
    connect(Image3, &QPushButton::clicked, this, &TFM_PRINT_STICKER::Image3Click);
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TFM_PRINT_STICKER::DBLookupComboBox1CloseUp);
    connect(btn_print, &QPushButton::clicked, this, &TFM_PRINT_STICKER::btn_printClick);
    connect(combo_printer, &QComboBox::activated, this, &TFM_PRINT_STICKER::combo_printerCloseUp);
    connect(btn_fasofka, &QPushButton::clicked, this, &TFM_PRINT_STICKER::btn_fasofkaClick);
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_close); });
}

// Price types come first, because show_items reads the current one. If they cannot be loaded, the
// message is shown and the rest goes on with price type 0. Meant to run once: a second call would
// append the price types again.
void TFM_PRINT_STICKER::init_form()
{
    try {
        for (const auto &type : Packing::sale_price_types()) {
            price_type_ids << type.first;
            DBLookupComboBox1->addItem(type.second);
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    show_items(QString());
    show_barcodes();
    LabelControls::fill_printers(combo_printer);
}

// Gives 0 when the combo box is empty, since QList::value returns a default for index -1.
int TFM_PRINT_STICKER::price_type() const
{
    return price_type_ids.value(DBLookupComboBox1->currentIndex());
}

// Leaves the barcode grid untouched, so each caller has to run show_barcodes next; until then the
// barcodes belong to the former items. A failed query empties the list too, so no old rows stay
// under a new search.
void TFM_PRINT_STICKER::show_items(const QString &search)
{
    try {
        items = Packing::sticker_items(price_type(), search);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        items.clear();
    }
    // clear removes the columns along with the rows, which is why the captions and widths below
    // are set on every call.
    q_items->clear();
    q_items->setHorizontalHeaderLabels({"#", "Товар", "Цена"});
    for (const Packing::TStickerItem &item : items)
        q_items->appendRow({new QStandardItem(QString::number(item.id)), new QStandardItem(item.name),
                            new QStandardItem(QString::number(item.price, 'f', 2))});
    grid_item->setColumnWidth(0, id_width);
    grid_item->setColumnWidth(2, price_width);
    // The name takes the rest of the width: a viewport of 605 gives 605 - 50 - 100 - 5 = 450.
    grid_item->setColumnWidth(1, std::max(id_width, grid_item->viewport()->width() - id_width - price_width - 5));
    // Makes the first item current so that show_barcodes has a row to work on; setting it does not
    // emit clicked.
    if (!items.isEmpty())
        grid_item->setCurrentIndex(q_items->index(0, 1));
}

void TFM_PRINT_STICKER::show_barcodes()
{
    const int row = grid_item->currentRow();
    q_shtrih->clear();
    q_shtrih->setHorizontalHeaderLabels({"Штрих-код"});
    // Emptied before the row is checked and the query runs, so with no current item, or after an
    // error, no barcode of the former item can be printed.
    barcodes.clear();
    if (row < 0 || row >= items.size()) {
        memo_desc->clear();
        return;
    }
    memo_desc->setPlainText(items[row].descr);
    try {
        barcodes = Packing::sticker_barcodes(items[row].id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    for (const Packing::TStickerBarcode &barcode : barcodes)
        q_shtrih->appendRow(new QStandardItem(barcode.barcode));
    if (!barcodes.isEmpty())
        grid_shtrih->setCurrentIndex(q_shtrih->index(0, 0));
}

// The index is not needed: the click has already made its row current, and show_barcodes reads
// that.
void TFM_PRINT_STICKER::grid_itemClick(const QModelIndex &)
{
    show_barcodes();
}

void TFM_PRINT_STICKER::Button1Click()
{
    show_items(Edit2->text());
    show_barcodes();
}

void TFM_PRINT_STICKER::Image3Click()
{
    Edit2->setText(get_virtual_board_text());
    Button1Click();
}

// The text in Edit2 is kept, so the same search is repeated at the new prices.
void TFM_PRINT_STICKER::DBLookupComboBox1CloseUp()
{
    Button1Click();
}

// Text that is not a whole number, such as 2.5 or an empty string, becomes 1. Zero and negative
// numbers pass here and are refused by btn_printClick.
void TFM_PRINT_STICKER::Image1Click()
{
    const key_board_answer answer = key_board_input(Edit1->text(), false, "Введите Кол-во", false);
    bool whole = false;
    answer.text.toInt(&whole);
    Edit1->setText(whole ? answer.text : QStringLiteral("1"));
}

// The copies are checked again because Edit1 can also be typed into directly. With no barcode
// selected the press does nothing; the other refusals show a message.
void TFM_PRINT_STICKER::btn_printClick()
{
    const int row = grid_shtrih->currentRow();
    if (row < 0 || row >= barcodes.size())
        return;
    bool whole = false;
    const int copies = Edit1->text().toInt(&whole);
    if (!whole || copies <= 0) {
        show_message("Количество копий должно быть целым числом больше нуля");
        return;
    }
    if (combo_printer->currentText().isEmpty()) {
        show_message("Не выбран принтер для печати");
        return;
    }
    try {
        if (DM_PRINT)
            DM_PRINT->print_sticker(barcodes[row].b_id, barcodes[row].table_type, combo_printer->currentText(),
                                    label_types->checkedId(), copies, price_type());
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_PRINT_STICKER::combo_printerCloseUp()
{
    LabelControls::store_printer(combo_printer);
}

// The second journal entry is written only after the modal window has closed, so the two lines
// enclose the whole visit.
void TFM_PRINT_STICKER::btn_fasofkaClick()
{
    write_journal("Фасофка : Вход - " + current_emp_name, 15);
    show_fasofka_form();
    write_journal("Фасофка : Выход - " + current_emp_name, 16);
}

// The lists are filled before the window appears, and a failed query shows its message ahead of
// the window.
void show_print_sticker_form()
{
    TFM_PRINT_STICKER form;
    form.init_form();
    LabelControls::cover_screen(&form);
    show_form_modal(&form, false);
}
