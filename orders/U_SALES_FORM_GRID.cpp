// The order screen's display: the order grid, the header texts, the button layout and the small controls beside
// the grid.
#include "orders/U_SALES.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>

#include <cmath>

namespace {

// Shared by the widths, the captions and both grids, so a new column needs an entry in each list
// and a cell in fill_order_grid.
const int grid_columns = 7;
// Column widths; column 1 takes what the others leave.
const int column_widths[grid_columns] = {20, 0, 45, 55, 55, 23, 80};
// The captions are placed inside rich text, so the break tag in the last one starts a second line.
const QStringList header_captions = {"№", "Наименование", "Кол-во", "Цена", "Сумма", "Ст", "Скидка<BR>Сервис"};
// Amounts above this are shown in the small font.
const double large_amount = 999999;
// In pixels, since font_of_height sets a pixel size.
const int small_font_height = 7;

// Paints a cell's text as rich text (or as plain text with its line breaks) in the cell's font and colour.
class TRichTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the cell with its text removed, which gives the background and the
    // selection; the text is then laid out as a document and drawn on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The stored text: the option's copy has its line breaks already turned into separators.
        const QString text = index.data(Qt::DisplayRole).toString();
        // Without this the style would draw the raw text, markup included, under the formatted
        // one.
        cell.text.clear();
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QTextDocument document;
        prepare(document, cell, text);
        const QSizeF size = document.size();
        // The 2 pixels taken off each side match the 4 that prepare subtracts from the text width.
        const QRect area = cell.rect.adjusted(2, 0, -2, 0);
        // The view uses the same painter for the other cells, so the shift and the clip must be
        // undone by restore.
        painter->save();
        // Centres the text vertically: a text 20 high in a cell 30 high starts 5 pixels down. One
        // taller than the cell starts at the top, and the clip below cuts off its end instead of
        // letting it run over the next row.
        painter->translate(area.left(), area.top() + std::max(0.0, (area.height() - size.height()) / 2));
        painter->setClipRect(QRectF(0, 0, area.width(), area.height()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = cell.palette;
        // A colour set on the item, as fill_order_grid does for the sum, wins over the palette;
        // other cells take the palette's text colour.
        const QVariant colour = index.data(Qt::ForegroundRole);
        context.palette.setColor(QPalette::Text, colour.isValid() ? colour.value<QColor>()
                                                                  : cell.palette.color(QPalette::Text));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // resizeRowsToContents takes the row height from here. The text is laid out by the same
    // prepare as in paint, so the measured height matches what is drawn at that width.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        // Fills in the item's own font, which prepare needs for the layout; with the view's font
        // the height would be wrong for cells in another size.
        initStyleOption(&cell, index);
        QTextDocument document;
        prepare(document, cell, index.data(Qt::DisplayRole).toString());
        return QSize(int(std::ceil(document.idealWidth())) + 4, int(std::ceil(document.size().height())));
    }

private:
    static void prepare(QTextDocument &document, const QStyleOptionViewItem &cell, const QString &text)
    {
        document.setDefaultFont(cell.font);
        document.setDocumentMargin(1);
        // Only a name wraps at word ends; a number is never broken.
        QTextOption option;
        option.setWrapMode(cell.index.column() == 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        // Keeps the width positive for a cell of 4 pixels or less, because a negative width means
        // no limit to QTextDocument. A cell 45 wide gives 41.
        document.setTextWidth(std::max(1, cell.rect.width() - 4));
        // Font sizes of the cell markup are points, as the captions are written.
        static const QRegularExpression font_size(QStringLiteral("<FONT size=\"(\\d+)\""),
                                                  QRegularExpression::CaseInsensitiveOption);
        // HTML reads the size attribute as a step from 1 to 7, so it is rewritten as a style: size
        // 10 becomes font-size:10pt. The copy of the text is needed because replace changes the
        // string in place. Plain text, such as the discount and service cell, has its line ends
        // reduced to a single newline.
        if (Qt::mightBeRichText(text))
            document.setHtml(QString(text).replace(font_size, QStringLiteral("<FONT style=\"font-size:\\1pt\"")));
        else
            document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
};

// The lower bound matters for a configured size of 0, as Qt does not accept a pixel size below 1.
QFont font_of_height(const QFont &base, int height)
{
    QFont font = base;
    font.setPixelSize(std::max(1, height));
    return font;
}

// Whole counts show no decimals and others show three: 2 gives "2" and 0.25 gives "0.250".
QString count_text(double count)
{
    return count == std::trunc(count) ? QString::number(count, 'f', 0) : QString::number(count, 'f', 3);
}

QString percent_and_sum(int percent, double sum)
{
    return QString::number(percent) + "%" + " : " + amount_text(round_to_cents(sum));
}

// Id 0 means nothing is chosen and gives the fallback without a query. A record with an empty name
// gives the fallback too, so a field does not go blank when the fallback has text.
QString name_of(const QString &table, int id, const QString &fallback)
{
    if (!DM_WORK_BASE || id == 0)
        return fallback;
    const QString name =
        DM_WORK_BASE->get_value_by_id("name", table, QString::number(id), fallback, DM_BASE->dbConnect());
    return name.isEmpty() ? fallback : name;
}

}

// The captions are a one-row grid of their own above the order grid; giving both the same widths
// keeps the columns aligned. This empties the order grid, so fill_order_grid must add the rows
// afterwards.
void TFM_SALES::fill_grid_header()
{
    for (QTableWidget *grid : {order_grid_top_header, order_grid}) {
        // This runs on every refill, so a delegate is made only the first time. The grid is its
        // parent and deletes it, as setItemDelegate does not take ownership.
        if (!grid->itemDelegate() || !dynamic_cast<TRichTextDelegate *>(grid->itemDelegate()))
            grid->setItemDelegate(new TRichTextDelegate(grid));
        grid->setRowCount(0);
        grid->setColumnCount(grid_columns);
        // Column 1 stretches, and so the loop below skips its width of 0 in the list.
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        for (int column = 0; column < grid_columns; ++column)
            if (column != 1)
                grid->setColumnWidth(column, column_widths[column]);
    }
    order_grid_top_header->setRowCount(1);
    for (int column = 0; column < grid_columns; ++column)
        order_grid_top_header->setItem(
            0, column,
            new QTableWidgetItem("<P align=\"left\"><FONT size=\"10\" color=\"#8C8C8C\">" + header_captions[column]
                                 + "</FONT></P>"));
    order_grid_top_header->setRowHeight(0, 40);
}

void TFM_SALES::fill_order_grid()
{
    // Read before fill_grid_header, which removes the rows and with them the current one.
    const int selected = order_grid->currentRow();
    fill_grid_header();
    order_grid->setWordWrap(true);
    const QFont base = order_grid->font();
    const QFont row_font = font_of_height(base, sales_quantity_size);
    const QFont small_font = font_of_height(base, small_font_height);
    // An empty order still shows one blank row, so the grid's row count can be 1 while order_table
    // has no lines.
    order_grid->setRowCount(std::max<qsizetype>(1, order_table.size()));
    for (int i = 0; i < order_table.size(); ++i) {
        const order_table_struct &line = order_table[i];
        // A large sum also shrinks the discount and service cell, while the price is tested on its
        // own. 999999 keeps the normal font, 1000000 gets the small one.
        const bool large_sum = line.sum > large_amount;
        // The grid takes ownership of each item; the pointer is returned only so that the sum can
        // be given its colour.
        const auto cell = [&](int column, const QString &text, const QFont &font) {
            auto *item = new QTableWidgetItem(text);
            item->setFont(font);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            order_grid->setItem(i, column, item);
            return item;
        };
        cell(0, QString::number(i + 1), row_font);
        cell(1, line.item_name, row_font);
        cell(2, count_text(line.count), row_font);
        cell(3, amount_text(line.price), line.price > large_amount ? small_font : row_font);
        cell(4, format_number(amount_text(line.sum)), large_sum ? small_font : row_font)
            ->setForeground(QColor(0x47, 0x6E, 0x9A));
        // The star marks a line with status 0, one that is not saved yet.
        cell(5, line.status == 0 ? QStringLiteral("*") : QString(), row_font);
        cell(6,
             percent_and_sum(line.discount_percent, line.discount_sum) + "\r\n"
                 + percent_and_sum(line.service_percent, line.service_sum),
             large_sum ? small_font : base);
    }
    // Normal mode gives equal rows of 30 pixels, where long names are cut; otherwise each row
    // grows to its tallest cell.
    if (chk_normal_mode->isChecked()) {
        for (int row = 0; row < order_grid->rowCount(); ++row)
            order_grid->setRowHeight(row, 30);
    } else {
        order_grid->resizeRowsToContents();
    }
    // Checked against the lines, not the grid rows, so the blank row of an empty order is not
    // selected, nor is a row whose line has gone.
    if (selected >= 0 && selected < order_table.size())
        order_grid->selectRow(selected);
}

// Rebuilds the texts from order_header and looks up the names by id each time, so it must run
// after the header has changed.
void TFM_SALES::repaint_header()
{
    // A request's client not downloaded yet still shows, by the request's name.
    const bool requested = order_header.client_id > 0 && order_header.client_id == request_client.first
                           && !request_client.second.isEmpty();
    edt_client->setText(
        name_of("s_clients", order_header.client_id, requested ? request_client.second : QStringLiteral("НЕ ВЫБРАНО")));
    edt_table->setText(name_of("s_objects", order_header.object_id, "Нет"));
    edt_guest_count->setText(QString::number(order_header.guest_count));
    edt_discount->setText(QString::number(order_header.discount_percent) + "%");
    edt_service->setText(QString::number(order_header.service_percent) + "%");
    const QString employee = name_of("s_employee", order_header.employee_id, "НЕ ВЫБРАНО");
    edt_employee->setText(employee);
    lbl_emp_inf->setText(employee);
    lbl_total_sum->setText(format_number(amount_text(order_header.total_sum)));
    // In these three interfaces the label is hidden, though its text is still set below.
    const bool shows_price_type = current_interface != 2 && current_interface != 3 && current_interface != 5;
    lblPriceType->setVisible(shows_price_type);
    lblPriceType->setText("Тип цены: " + name_of("s_prices_types", order_header.type_price_id, "[Карточка товаров]"));
    if (order_header.id > 0 && DM_WORK_BASE) {
        const QString id = QString::number(order_header.id);
        // A deferred order is stored in a different table, so both its number and its creation
        // date must be read from there.
        const QString table = deferred_tab_id() > 0 ? QStringLiteral("d_order_temp") : QStringLiteral("d_order");
        const QString number = DM_WORK_BASE->get_id_out_by_id(order_header.id, table);
        const QString created =
            DM_WORK_BASE->get_value_by_id("creationdt", table, id, QString(), DM_BASE->dbConnect());
        inf_str = "Счет № " + number + "\r\n" + "От: " + (created.isEmpty() ? QStringLiteral("БЕЗДАТЫ") : created);
        if (!order_header.note.isEmpty())
            inf_str += " Прим.:" + order_header.note;
    } else {
        inf_str = "Новый счет";
    }
    lbl_order_inf->setText(inf_str);
    update();
}

// Shows texts that are already prepared, without touching order_header or querying names. inf_str
// is set along with the label, as in repaint_header, so the two agree.
void TFM_SALES::show_order_labels(const order_header_labels &labels)
{
    inf_str = labels.order_info;
    lbl_order_inf->setText(labels.order_info);
    edt_employee->setText(labels.employee);
    lbl_emp_inf->setText(labels.employee);
    edt_client->setText(labels.client);
    edt_table->setText(labels.table);
    edt_discount->setText(labels.discount);
    edt_service->setText(labels.service);
    edt_guest_count->setText(labels.guest_count);
    lbl_total_sum->setText(labels.total);
}

// The interface's own buttons are set first and the settings applied after, so a later hide
// overrides an earlier show. Moving the hide groups at the end before the switch could bring
// hidden controls back.
void TFM_SALES::show_btns()
{
    btn_gift->hide();
    const bool printed_or_paid = order_header.printed == 1 || order_header.closed == 1;
    if (current_interface == 2 || current_interface == 3 || current_interface == 5 || current_interface == 11)
        div_tab->hide();
    switch (current_interface) {
    case 3:
    case 5:
        // isVisibleTo tells whether the button would show once the form does; isVisible would be
        // false for as long as the form itself is hidden. Back and request are thus not shown
        // together here.
        btn_back->setVisible(!btn_request->isVisibleTo(this));
        if (!printed_or_paid && on_request >= 0)
            btn_print->show();
        break;
    case 4:
        btn_pay->show();
        btn_request->setVisible(get_registry_value("doc_request", QString()) == "1");
        break;
    case 6:
        // The setting swaps printing for payment: with "1" the pay button is not shown here, and
        // the print button appears only while the order is neither printed nor closed.
        if (get_registry_value("master_print_order", QString()) == "1") {
            if (!printed_or_paid)
                btn_print->show();
        } else {
            btn_pay->show();
        }
        pnl_employee->show();
        btn_journal->show();
        btn_materials->show();
        btn_note->hide();
        break;
    case 11:
        btn_back->setVisible(!btn_request->isVisibleTo(this));
        // The reverse of the cases above: here printing is offered only once the order is marked
        // as printed.
        btn_print->setVisible(order_header.printed == 1);
        break;
    default:
        break;
    }
    search_panel->setVisible(search_in_menu == 1);
    rgSearchType->setVisible(search_in_menu == 1);
    btn_change_price->setVisible(useChangePrice == 1);
    btn_chat_sale->setVisible(use_chat);
    pnlOrderStatus->hide();
    // Raising it while hidden fixes its place, so it lies above its sibling widgets whenever it is
    // shown later.
    pnlOrderStatus->raise();
    // With few_orders at 0 the tabs go away and no deferred orders are restored; otherwise they
    // are restored in interfaces 4 and 6 only.
    if (few_orders == 0)
        div_tab->hide();
    else if (current_interface == 4 || current_interface == 6)
        restoreTempOrders();
    if (FM_MAIN)
        FM_MAIN->get_first_count(rec_chat_sales);
    if (displ_b == 1 && show_on_display_slot)
        show_on_display_slot(get_registry_value("up_default_display", QString()),
                             get_registry_value("down_default_display", QString()), 0);
    lbl_shtrih->setText(get_registry_value("search_client_by_bc", QString()) == "1" ? "Штрих-код клиента"
                                                                                   : "Штрих-код товара");
    // Only hides: a flag that is off leaves the widgets as they are and does not show them.
    const auto hide_group = [](bool hidden, const QList<QWidget *> &group) {
        if (hidden)
            for (QWidget *widget : group)
                widget->hide();
    };
    hide_group(HideBarcode, {lbl_shtrih, edt_shtrih, btn_shtrih});
    hide_group(HideGuest, {lbl_guest_count, edt_guest_count, btn_guest_count});
    hide_group(HideObject, {lbl_table, edt_table, btn_table});
    hide_group(HideService, {lbl_service, edt_service, btn_service});
    hide_group(HideDiscount, {lbl_discount, edt_discount, btn_discount});
}

// Asks for a step of 1; Panel4MouseUp is its counterpart with -1.
void TFM_SALES::Panel1MouseUp()
{
    move_grid_row(1);
    focus_barcode_field();
}

void TFM_SALES::Panel4MouseUp()
{
    move_grid_row(-1);
    focus_barcode_field();
}

// One state is read and applied to both panels, so they open and close together even if they had
// differed. isVisibleTo again ignores whether the form itself is shown.
void TFM_SALES::btn_more_editsClick()
{
    const bool shown = !div_more_edits->isVisibleTo(this);
    div_more_edits->setVisible(shown);
    div_edit_2->setVisible(shown);
    // Keeps the x position and puts the panel's top 120 pixels above the bottom of the order body:
    // for a height of 600, y is 480.
    Panel1->move(Panel1->x(), div_order_body->height() - 120);
    focus_barcode_field();
}

// The order itself has not changed, so refilling the grid is enough; fill_order_grid reads the box
// and picks the row heights.
void TFM_SALES::chk_normal_modeClick()
{
    fill_order_grid();
    focus_barcode_field();
}

void TFM_SALES::imgNoMenuClick()
{
    const QString quote = QStringLiteral("\"");
    const QString crlf = QStringLiteral("\r\n");
    // The advice depends on where the menu comes from: the goods' own menu option, or a menu put
    // together in the designer.
    if (use_items_as_menu) {
        show_message("Нет товаров для отображения",
                     "HELP: Возможно вы не указали у товаров опцию " + quote + "Использовать в меню" + quote
                         + ", для установки опции нужно:" + crlf + "1) Зайти в личный кабинет;" + crlf
                         + "2) На рабочем столе выбрать справочник " + quote + "Товары и услуги" + quote + ";" + crlf
                         + "3) Выбрать нужный товар или группу товаров и установить опцию " + quote
                         + "Использовать в меню" + quote + ".");
    } else {
        show_message("Нет товаров для отображения. Используется " + quote + "Дизайнер меню" + quote,
                     "HELP: Возможно вы не добавили элементы в меню, для этого нужно" + crlf
                         + "1) Зайти в личный кабинет;" + crlf + "2) На рабочем столе выбрать справочник " + quote
                         + "Меню" + quote + ";" + crlf
                         + "3) Выбрать нужное меню, после выбора меню, нужно перенести необходимые товары из левой "
                           "части в правую.");
    }
    focus_barcode_field();
}
