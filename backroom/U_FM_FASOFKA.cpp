/*
 * Runs a touch workplace in one dialog, where a goods browser on the left feeds the tabs on the
 * right. A click on a group opens it; a click on a product makes it the chosen item for a weight
 * label when the first tab is open, and otherwise adds it to the shelf label list. The quantity
 * comes from the scales or the key board, and each change of it recalculates price and sum. Both
 * print paths use the printer picked on the third tab. The stock count stands apart: it works from
 * barcodes and keeps its row in q_temp_inf.
 */
#include "backroom/U_FM_FASOFKA.h"

#include "backroom/LabelControls.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "payment/U_DM_PRINT.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using LabelControls::button;

// The dictionary list in which cap, text and labels_page look up their entry numbers.
constexpr int caption_list = 11;
// The order is a contract: add_print_item fills the cells in it, btn_printClick reads cells 0 to 3
// by number, and refresh_print_items hides 0 and 4. A moved column has to move in all three.
const QStringList print_columns = {"itemid", "name", "quantity", "barcode", "description"};
// The browser's shown columns in their order: name, price, barcode; the others stay hidden.
const QStringList shown_columns = {"name", "price", "barcode"};

// Plain text keeps a product name with characters such as < or & from being read as rich text, and
// word wrap lets a long name take several lines.
QLabel *label(QWidget *parent, const char *name)
{
    auto *made = new QLabel(parent);
    made->setObjectName(name);
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    return made;
}

// A caption of the window: the dictionary's when it is loaded, else the built-in one.
QString cap(int entry, const char *builtIn)
{
    return dictionary_caption(caption_list, entry, QString::fromUtf8(builtIn));
}

QString joined(const QString &prefix, const QString &value)
{
    return prefix + " " + value;
}

}

// The page methods assign the widget pointers of their tabs, so nothing may touch combo_printer,
// edt_quantity or gridPrintItems before the tabs are built. Data comes last: the price types have
// to be in place before the first browser load, which reads the current one.
TFM_FASOFKA::TFM_FASOFKA(QWidget *parent)
    : QDialog(parent), edtSearch(new QLineEdit(this)), Image3(button(this, "Image3", cap(29, "Клавиатура"))),
      btn_search(button(this, "btn_search", cap(28, "Очистить"))), search_types(new QButtonGroup(this)),
      priceTypeList(new QComboBox(this)), gridItems(new TTouchGrid(this)), memItems(new QStandardItemModel(this)),
      PageControl1(new QTabWidget(this)), printItems(new QStandardItemModel(this)), label_types(new QButtonGroup(this)),
      btn_close(button(this, "btn_close", cap(23, "Закрыть")))
{
    setObjectName("FM_FASOFKA");
    setWindowTitle("Фасофка");
    edtSearch->setObjectName("edtSearch");
    rgSearchType = LabelControls::radio_group(this, "rgSearchType", cap(10, "Тип поиска"),
                                              {cap(11, "Наименование"), cap(12, "Штрих-код"), cap(13, "PLU-код"),
                                               cap(14, "Код товара")},
                                              search_types);
    priceTypeList->setObjectName("priceTypeList");
    gridItems->setObjectName("gridItems");
    gridItems->setModel(memItems);
    ItemBrowser::prepare(*memItems);
    // Takes the column numbers while the headers still hold the column names; repaintGrid later
    // replaces the shown ones with captions. The outer loop runs over shown_columns, which puts
    // the indexes in display order.
    for (const QString &name : shown_columns)
        for (int column = 0; column < memItems->columnCount(); ++column)
            if (memItems->headerData(column, Qt::Horizontal).toString() == name)
                shown_indexes << column;
    PageControl1->setObjectName("PageControl1");
    // The weighing tab has to stay at index 0: itemClick and gridItemsClick test for that number,
    // and showEvent returns to it.
    PageControl1->addTab(weighing_page(), cap(1, "Фасовка"));
    PageControl1->addTab(labels_page(), cap(2, "Этикетка"));
    PageControl1->addTab(printer_page(), cap(3, "Принтер"));
    PageControl1->addTab(counting_page(), cap(4, "Инвентаризация"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(cap(9, "Тип цены:"), this));
    search->addWidget(priceTypeList, 1);
    search->addWidget(edtSearch, 2);
    search->addWidget(Image3);
    search->addWidget(btn_search);
    auto *browser = new QVBoxLayout;
    browser->addLayout(search);
    browser->addWidget(rgSearchType);
    browser->addWidget(gridItems, 1);
    auto *sides = new QHBoxLayout;
    sides->addLayout(browser, 1);
    sides->addWidget(PageControl1, 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(sides, 1);
    page->addWidget(btn_close);

    connect(gridItems, &QAbstractItemView::clicked, this, &TFM_FASOFKA::gridItemsClick);
    connect(Image3, &QPushButton::clicked, this, &TFM_FASOFKA::Image3Click);
    connect(btn_search, &QPushButton::clicked, this, &TFM_FASOFKA::btn_searchClick);
    connect(search_types, &QButtonGroup::idClicked, this, &TFM_FASOFKA::rgSearchTypeClick);
    // activated fires only on a choice by the user, so filling the combo boxes below neither
    // reloads the browser nor stores a printer.
    connect(priceTypeList, &QComboBox::activated, this, &TFM_FASOFKA::priceTypeListCloseUp);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFM_FASOFKA::rgSearchTypeClick);
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_close); });

    LabelControls::fill_printers(combo_printer);
    // A failed query leaves one entry with id 0 under the caption of entry 34, so the window still
    // opens with a price type to work with.
    const QList<QPair<int, QString>> types = [this] {
        try {
            return Packing::price_types(text(34));
        } catch (const std::exception &error) {
            show_message(error_text(error));
            return QList<QPair<int, QString>>{{0, text(34)}};
        }
    }();
    // Ids and combo box rows grow together; price_type finds the id by row number, so neither may
    // be sorted or filtered alone.
    for (const auto &type : types) {
        price_type_ids << type.first;
        priceTypeList->addItem(type.second);
    }
    sqlItems(0, QString());
}

QWidget *TFM_FASOFKA::weighing_page()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName("tab_fasovka");
    lbl_item = label(page, "lbl_item");
    lbl_quantity = label(page, "lbl_quantity");
    edt_quantity = new QLineEdit(page);
    edt_quantity->setObjectName("edt_quantity");
    // The quantity arrives through setText from put_scales_weight or ask_quantity, and textChanged
    // then runs edt_quantityChange.
    edt_quantity->setReadOnly(true);
    Image1 = button(page, "Image1", cap(30, "Вес"));
    Image2 = button(page, "Image2", "Количество");
    Image5 = button(page, "Image5", "...");
    lbl_price = label(page, "lbl_price");
    lbl_sum = label(page, "lbl_sum");
    chkGetWeight = new QCheckBox(cap(31, "Получать вес автоматически"), page);
    chkGetWeight->setObjectName("chkGetWeight");
    btn_print_sticker = button(page, "btn_print_sticker", cap(22, "Печать этикетки"));
    auto *quantity = new QHBoxLayout;
    quantity->addWidget(edt_quantity, 1);
    quantity->addWidget(Image5);
    quantity->addWidget(Image1);
    quantity->addWidget(Image2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lbl_item);
    layout->addWidget(lbl_quantity);
    layout->addLayout(quantity);
    layout->addWidget(lbl_price);
    layout->addWidget(lbl_sum);
    layout->addWidget(chkGetWeight);
    layout->addStretch(1);
    layout->addWidget(btn_print_sticker);
    connect(Image1, &QPushButton::clicked, this, &TFM_FASOFKA::Image1Click);
    connect(Image2, &QPushButton::clicked, this, &TFM_FASOFKA::Image2Click);
    connect(Image5, &QPushButton::clicked, this, &TFM_FASOFKA::Image2Click);
    connect(edt_quantity, &QLineEdit::textChanged, this, &TFM_FASOFKA::edt_quantityChange);
    connect(btn_print_sticker, &QPushButton::clicked, this, &TFM_FASOFKA::printSticker);
    return page;
}

QWidget *TFM_FASOFKA::labels_page()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName("tab_sticker");
    gridPrintItems = new TTouchGrid(page);
    gridPrintItems->setObjectName("gridPrintItems");
    gridPrintItems->setModel(printItems);
    // At least three captions are needed here, as the built-in texts for entries 16 to 18.
    const QStringList types = LabelControls::label_type_captions();
    rg_type = LabelControls::radio_group(page, "rg_type", cap(15, "Тип этикетки"),
                                         {dictionary_caption(caption_list, 16, types[0]),
                                          dictionary_caption(caption_list, 17, types[1]),
                                          dictionary_caption(caption_list, 18, types[2])},
                                         label_types);
    btn_delete = button(page, "btn_delete", cap(19, "Удалить"));
    btn_print = button(page, "btn_print", cap(20, "Печать"));
    // Comes after setModel, because the grid has columns to hide only through its model.
    refresh_print_items();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_delete);
    buttons->addWidget(btn_print);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gridPrintItems, 1);
    layout->addWidget(rg_type);
    layout->addLayout(buttons);
    connect(btn_delete, &QPushButton::clicked, this, &TFM_FASOFKA::btn_deleteClick);
    connect(btn_print, &QPushButton::clicked, this, &TFM_FASOFKA::btn_printClick);
    return page;
}

QWidget *TFM_FASOFKA::printer_page()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName("tab_printer");
    combo_printer = new QComboBox(page);
    combo_printer->setObjectName("combo_printer");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(cap(21, "Принтер для печати"), page));
    layout->addWidget(combo_printer);
    layout->addStretch(1);
    connect(combo_printer, &QComboBox::activated, this, &TFM_FASOFKA::combo_printerCloseUp);
    return page;
}

QWidget *TFM_FASOFKA::counting_page()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName("tab_inventory");
    edtBarcodeTSD = new QLineEdit(page);
    edtBarcodeTSD->setObjectName("edtBarcodeTSD");
    lblSelectedItem = label(page, "lblSelectedItem");
    btn_plus = button(page, "btn_plus", "+");
    btn_minus = button(page, "btn_minus", "-");
    btn_view_data = button(page, "btn_view_data", cap(26, "Просмотреть данные"));
    btn_send_data = button(page, "btn_send_data", cap(27, "Отправить данные"));
    // No action is defined for the counts beyond this table.
    btn_view_data->setEnabled(false);
    btn_send_data->setEnabled(false);
    auto *steps = new QHBoxLayout;
    steps->addWidget(btn_minus);
    steps->addWidget(btn_plus);
    auto *data = new QHBoxLayout;
    data->addWidget(btn_view_data);
    data->addWidget(btn_send_data);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(edtBarcodeTSD);
    layout->addWidget(lblSelectedItem, 1);
    layout->addLayout(steps);
    layout->addLayout(data);
    connect(edtBarcodeTSD, &QLineEdit::returnPressed, this, &TFM_FASOFKA::edtBarcodeTSDEnter);
    // quantity_operation changes only q_temp_inf, so the button has to redraw the label itself.
    connect(btn_plus, &QPushButton::clicked, this, [this] {
        quantity_operation(1);
        refreshlbl();
    });
    connect(btn_minus, &QPushButton::clicked, this, [this] {
        quantity_operation(-1);
        refreshlbl();
    });
    return page;
}

// Where the dictionary has no text this gives an empty string, not a built-in caption as cap does.
// A caller that must show some wording has to test for that, as printSticker does with entry 39.
QString TFM_FASOFKA::text(int entry) const
{
    return dictionary_caption(caption_list, entry, QString());
}

// Cells are addressed by column name, so hidden columns such as isgroup, idout and weight can be
// read and the visual order of the grid does not matter.
QString TFM_FASOFKA::browser_value(int row, const QString &column) const
{
    return ItemBrowser::value(*memItems, row, column).toString();
}

// QList::value returns 0 for an index outside the list, so an empty combo box, whose current index
// is -1, also gives price type 0.
int TFM_FASOFKA::price_type() const
{
    return price_type_ids.value(priceTypeList->currentIndex());
}

void TFM_FASOFKA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (show_modal)
        apply_window_mode(this);
    // Each time the window is shown, clicks in the browser start out choosing an item to weigh.
    PageControl1->setCurrentIndex(0);
}

// Column widths depend on the viewport, so both grids are laid out again. The browser goes through
// sqlItems, which also takes it back to the starting list: an open group or a search result is
// left.
void TFM_FASOFKA::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    sqlItems(0, QString());
    resize_print_items();
}

// Search type and price type are read from the controls at the moment of the call, so callers pass
// only the group and the search text; 0 with an empty text gives the starting list. The layout is
// renewed after a failure too.
void TFM_FASOFKA::sqlItems(int parentid, const QString &where)
{
    try {
        Packing::fill_browser(*memItems, parentid, ItemBrowser::TSearchType(search_types->checkedId()), where,
                              price_type());
    } catch (const std::exception &error) {
        show_message(joined(text(44), error_text(error)));
    }
    repaintGrid();
}

void TFM_FASOFKA::repaintGrid()
{
    const QStringList headers = {cap(6, "Товар"), cap(7, "Цена"), cap(8, "ШтрихКод")};
    // At least 125 and 60 pixels; the touch type needs more where the grid has room.
    const int width = gridItems->viewport()->width();
    // The name gets 45 percent, the price 20 and the barcode the rest: a width of 800 gives 360,
    // 160 and 280. At 200 the minimums 125, 60 and 60 apply, together 245 and so wider than the
    // viewport.
    const int name_width = std::max(125, width * 9 / 20);
    const int price_width = std::max(60, width / 5);
    const QList<int> widths = {name_width, price_width, std::max(60, width - name_width - price_width)};
    for (int column = 0; column < memItems->columnCount(); ++column)
        gridItems->setColumnHidden(column, !shown_indexes.contains(column));
    for (int shown = 0; shown < shown_indexes.size(); ++shown) {
        const int column = shown_indexes[shown];
        memItems->setHeaderData(column, Qt::Horizontal, headers[shown], Qt::DisplayRole);
        // moveSection takes visual positions, hence the lookup. Working from left to right leaves
        // the columns already placed where they are, and a repeated run finds them in place.
        gridItems->horizontalHeader()->moveSection(gridItems->horizontalHeader()->visualIndex(column), shown);
        gridItems->setColumnWidth(column, widths[shown]);
    }
}

void TFM_FASOFKA::gridItemsClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    // The id is read before sqlItems refills the model; after that the same row number stands for
    // another entry.
    if (browser_value(row, "isgroup") == "1")
        sqlItems(browser_value(row, "id").toInt(), QString());
    else
        itemClick(row);
    if (PageControl1->currentIndex() == 0)
        edt_quantity->setFocus();
}

void TFM_FASOFKA::itemClick(int row)
{
    // On the other tabs a click leaves chosen alone, so the item to weigh survives a visit there.
    if (PageControl1->currentIndex() != 0) {
        add_print_item(row);
        return;
    }
    // The values are copied out of the row in the field order of TChosenItem. Reloading the
    // browser, even for another price type, does not alter the chosen item or its price until the
    // next click.
    chosen = {browser_value(row, "name"), browser_value(row, "price"), browser_value(row, "idout"),
              browser_value(row, "weight") == "1", true};
    lbl_item->setText(joined(text(5), chosen.name));
    lbl_quantity->setText(text(chosen.weighed ? 36 : 37));
    if (chkGetWeight->isChecked())
        put_scales_weight();
    // Needed although setText may have run it already: textChanged stays silent when the new text
    // equals the old one. A second piece item, again with quantity 1, would otherwise keep the
    // price and sum of the first.
    edt_quantityChange();
}

// An item that is not weighed gets quantity 1 and the scales are not asked.
void TFM_FASOFKA::put_scales_weight()
{
    edt_quantity->setText(chosen.weighed ? read_scales_weight() : QStringLiteral("1"));
}

void TFM_FASOFKA::Image1Click()
{
    if (chosen.chosen)
        put_scales_weight();
}

void TFM_FASOFKA::Image2Click()
{
    if (chosen.chosen)
        ask_quantity();
}

void TFM_FASOFKA::ask_quantity()
{
    const key_board_answer answer = key_board_input("0", false, text(35), chosen.weighed);
    // Cancelling keeps the former quantity, and with it the price and sum on show.
    if (!answer.cancelled)
        edt_quantity->setText(answer.text);
}

// Quantity 2 at price 15 shows the sum 30.00. With no quantity or no chosen item both labels fall
// back to their bare captions. Text that string_to_float refuses also leaves the bare caption, so
// no sum of an earlier quantity remains.
void TFM_FASOFKA::edt_quantityChange()
{
    const QString quantity = edt_quantity->text();
    if (quantity.isEmpty() || !chosen.chosen) {
        lbl_price->setText(text(32));
        lbl_sum->setText(text(33));
        return;
    }
    lbl_price->setText(joined(text(32), chosen.price));
    try {
        lbl_sum->setText(joined(text(33), QString::number(string_to_float(quantity) * string_to_float(chosen.price),
                                                          'f', 2)));
    } catch (const EConvertError &) {
        lbl_sum->setText(text(33));
    }
}

// Works in two stages: weight_label_code builds the code or says why it cannot, and only then is a
// label printed. A refusal or an exception returns early with the quantity still in place, so
// printing can be tried again.
void TFM_FASOFKA::printSticker()
{
    if (!chosen.chosen)
        return;
    const QString quantity = edt_quantity->text();
    const Packing::TLabelCode code =
        Packing::weight_label_code(chosen.weighed ? prefix_w : prefix_c, chosen.idout, quantity, chosen.weighed);
    if (code.no_quantity) {
        show_message(text(39).isEmpty() ? code.error : text(39));
        return;
    }
    if (code.code.isEmpty()) {
        show_message(code.error);
        return;
    }
    try {
        // An empty price counts as 0 here, which gives a sum of 0.
        const double sum = string_to_float(quantity) * string_to_float(chosen.price.isEmpty() ? "0" : chosen.price);
        const QString barcode_error = Packing::print_weight_label(chosen.name, chosen.price, quantity, sum,
                                                                  code.code, combo_printer->currentText());
        // This error comes back as a text, not as an exception; it is shown and the method goes on
        // to clear the quantity.
        if (!barcode_error.isEmpty())
            show_message(text(40) + "  " + barcode_error);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
        return;
    }
    // Clearing resets price and sum through textChanged, while chosen stays, so the next portion
    // of the same item needs no new click in the browser.
    edt_quantity->clear();
}

void TFM_FASOFKA::add_print_item(int row)
{
    const key_board_answer answer = key_board_input("0", false, text(38), false);
    // Cancelling does not drop the row: it is added with count 0.
    const QString count = answer.cancelled ? QStringLiteral("0") : answer.text;
    QList<QStandardItem *> items;
    for (const QString &value : {browser_value(row, "itemid"), browser_value(row, "name"), count,
                                 browser_value(row, "barcode"), QString()})
        items << new QStandardItem(value);
    printItems->appendRow(items);
    resize_print_items();
}

void TFM_FASOFKA::refresh_print_items()
{
    printItems->setColumnCount(print_columns.size());
    printItems->setHorizontalHeaderLabels(
        {"itemid", cap(6, "Товар"), cap(24, "Кол-во этикеток"), cap(25, "Штрих-код"), "description"});
    gridPrintItems->setColumnHidden(0, true);
    gridPrintItems->setColumnHidden(4, true);
}

void TFM_FASOFKA::resize_print_items()
{
    constexpr int name_width = 230;
    constexpr int count_width = 60;
    gridPrintItems->setColumnWidth(1, name_width);
    gridPrintItems->setColumnWidth(2, count_width);
    // The barcode takes what is left: a viewport of 600 gives 600 - 230 - 60 = 310. Below 350 the
    // minimum of 60 applies.
    gridPrintItems->setColumnWidth(3, std::max(count_width, gridPrintItems->viewport()->width() - name_width
                                                                - count_width));
}

void TFM_FASOFKA::btn_deleteClick()
{
    const int row = gridPrintItems->currentRow();
    if (row >= 0)
        printItems->removeRow(row);
}

void TFM_FASOFKA::btn_printClick()
{
    if (printItems->rowCount() == 0)
        return;
    QList<Packing::TShelfLabel> rows;
    // The items need no null test, because rows are added only by add_print_item, which fills all
    // five cells.
    for (int row = 0; row < printItems->rowCount(); ++row)
        rows << Packing::TShelfLabel{printItems->item(row, 0)->text(), printItems->item(row, 1)->text(),
                                     printItems->item(row, 2)->text(), printItems->item(row, 3)->text()};
    // The lambda returns false when DM_PRINT is not set, which spares a call through a null
    // pointer and reports the label as not printed.
    const QStringList messages = Packing::print_shelf_labels(
        rows, combo_printer->currentText(), label_types->checkedId(), price_type(),
        [](int b_id, const QString &type_, const QString &printer, int rg, int count, int price_id) {
            return DM_PRINT && DM_PRINT->print_sticker(b_id, type_, printer, rg, count, price_id);
        });
    for (const QString &message : messages)
        show_message(message);
    // removeRows keeps the columns, their captions and the hidden flags, which clear would drop.
    // The list is emptied whether or not messages came back.
    printItems->removeRows(0, printItems->rowCount());
}

void TFM_FASOFKA::combo_printerCloseUp()
{
    LabelControls::store_printer(combo_printer);
}

// setText does not emit returnPressed, so the search has to be started here.
void TFM_FASOFKA::Image3Click()
{
    edtSearch->setText(get_virtual_board_text());
    rgSearchTypeClick();
}

void TFM_FASOFKA::rgSearchTypeClick()
{
    sqlItems(0, edtSearch->text());
    edtSearch->setFocus();
}

// Empties the field only; the rows found stay until something reloads the browser.
void TFM_FASOFKA::btn_searchClick()
{
    edtSearch->clear();
}

// The listed prices belong to the former price type, so the browser starts again from the
// beginning, without the old search text.
void TFM_FASOFKA::priceTypeListCloseUp()
{
    edtSearch->clear();
    sqlItems(0, QString());
}

void TFM_FASOFKA::edtBarcodeTSDEnter()
{
    after_scan(edtBarcodeTSD->text());
}

// The result replaces q_temp_inf only if count_scan returns. After an exception the former row
// stays on the label and the barcode stays in the field; after success the field is emptied for
// the next scan.
void TFM_FASOFKA::after_scan(const QString &barcode)
{
    if (barcode.isEmpty())
        return;
    try {
        q_temp_inf = Packing::count_scan(barcode);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return;
    }
    refreshlbl();
    edtBarcodeTSD->clear();
}

// values is the step, 1 or -1 from the two buttons. Until q_temp_inf is marked as shown there is
// no row to change.
void TFM_FASOFKA::quantity_operation(int values)
{
    if (!q_temp_inf.shown)
        return;
    try {
        q_temp_inf = Packing::change_count(q_temp_inf, values);
    } catch (const std::exception &) {
        // A step that cannot be written leaves the shown count as it was.
    }
}

void TFM_FASOFKA::refreshlbl()
{
    lblSelectedItem->setText(joined(text(41), q_temp_inf.name) + "\n"
                             + joined(text(42), QString::number(q_temp_inf.quantity)) + "\n"
                             + joined(text(43), q_temp_inf.barcode));
}

// The form lives on the stack, so its widgets and models, all parented to it or its pages, go when
// the modal call returns. The window is sized before that call, since the call lasts until
// closing.
void show_fasofka_form()
{
    TFM_FASOFKA form;
    LabelControls::cover_screen(&form);
    show_form_modal(&form, true);
}
