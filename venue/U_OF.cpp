/*
 * Lists the open orders fetched for the current employee and opens the sales form for a new or an
 * existing one. One window is created on first use and then reused, so showing it reloads the
 * rows, as does a return from the sales form unless that form asks to close the list. Each cell
 * carries its order's id, which leads from a selected row back to the order. An application-wide
 * event filter runs the hot keys bound to waiter_form, and the full-mode checkbox is stored as an
 * option between shows.
 */
#include "venue/U_OF.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "venue/HallMapStyle.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/VenueClock.h"
#include "venue/WaiterOrders.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

TFM_OF *FM_OF = nullptr;

namespace {

// The order matches the grid headers and the texts list in fill_orders. col_items has to stay
// last, since layout_columns sizes the columns before it and gives it the rest.
enum of_column { col_status, col_number, col_table, col_total, col_client, col_items };

// Qt's rich text knows the colours by their plain names only.
QString qt_markup(QString html)
{
    return html.replace(QLatin1String("\"clGreen\""), QLatin1String("\"green\""))
        .replace(QLatin1String("\"clRed\""), QLatin1String("\"red\""));
}

// Draws a cell's small HTML text.
class TOrderCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // With the text cleared, the style draws the cell without it; otherwise the raw tags would
        // show under the rendered text.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        QTextDocument document;
        prepare(document, option, index);
        // The document draws from its own origin, so the painter is moved to the cell's corner and
        // restored for the next cell.
        painter->save();
        painter->translate(option.rect.topLeft());
        document.drawContents(painter, QRectF(0, 0, option.rect.width(), option.rect.height()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument document;
        prepare(document, option, index);
        return QSize(int(document.idealWidth()), int(document.size().height()));
    }

private:
    static void prepare(QTextDocument &document, const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        document.setDefaultFont(option.font);
        document.setHtml(qt_markup(index.data().toString()));
        // A known width makes the text wrap, so sizeHint can return the height of the wrapped
        // lines; without one the text keeps its natural width.
        if (option.rect.width() > 0)
            document.setTextWidth(option.rect.width());
    }
};

}

TFM_OF::TFM_OF(QWidget *parent)
    : QDialog(parent),
      grid_of(hall_grid("grid_of", {"Статус", "#", "Стол", "Итого", "Клиент", "Товары"}, this)),
      lbl_emp_of_inf(new QLabel(this)), lbl_time_of(new QLabel(this)),
      chk_full_mode_of(new QCheckBox("Расширенный режим", this)),
      btn_new_order_of(hall_button("btn_new_order_of", "Новый счет", this)),
      btn_show_order_of(hall_button("btn_show_order_of", "Просмотр", this)),
      btn_close_of(hall_button("btn_close_of", "Выход", this)), tmr_time_of(new QTimer(this))
{
    setObjectName("FM_OF");
    setWindowTitle("Список счетов");
    lbl_emp_of_inf->setObjectName("lbl_emp_of_inf");
    lbl_time_of->setObjectName("lbl_time_of");
    chk_full_mode_of->setObjectName("chk_full_mode_of");
    tmr_time_of->setObjectName("tmr_time_of");
    tmr_time_of->setInterval(60000);
    auto *delegate = new TOrderCellDelegate(grid_of);
    for (int column : {col_number, col_total, col_items})
        grid_of->setItemDelegateForColumn(column, delegate);
    grid_of->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_of->horizontalHeader()->setStretchLastSection(false);
    grid_of->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    auto *info = new QHBoxLayout;
    info->addWidget(lbl_emp_of_inf, 1);
    info->addWidget(chk_full_mode_of);
    info->addWidget(lbl_time_of);
    layout->addLayout(info);
    layout->addWidget(grid_of, 1);
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_new_order_of, btn_show_order_of, btn_close_of})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    connect(btn_new_order_of, &QPushButton::clicked, this, &TFM_OF::btn_new_order_ofClick);
    connect(btn_show_order_of, &QPushButton::clicked, this, &TFM_OF::btn_show_order_ofClick);
    connect(btn_close_of, &QPushButton::clicked, this, &TFM_OF::btn_close_ofClick);
    connect(chk_full_mode_of, &QCheckBox::clicked, this, &TFM_OF::chk_full_mode_ofClick);
    connect(tmr_time_of, &QTimer::timeout, this, &TFM_OF::tmr_time_ofTimer);
    tmr_time_of->start();
    // Key presses go to whichever widget has focus, so the filter sits on the application and
    // eventFilter picks out this window's keys.
    qApp->installEventFilter(this);
    register_form_window("waiter_form", this);
}

void TFM_OF::tmr_time_ofTimer()
{
    lbl_time_of->setText(venue_clock().toString("d.M.yyyy hh:mm"));
}

void TFM_OF::fill_orders()
{
    lbl_emp_of_inf->setText("Сотрудник: " + current_emp_name);
    tmr_time_ofTimer();
    // Stays empty when the query throws, so after the message the grid is cleared rather than left
    // with old orders.
    QList<waiter_order_row> rows;
    try {
        rows = waiter_open_orders(DM_BASE->get_change_id(), current_emp_id, chk_full_mode_of->isChecked(),
                                  get_registry_value("more_data_in_of", QString()) == QLatin1String("1"));
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    grid_of->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const waiter_order_row &order = rows[row];
        // Number and total are escaped because their columns are drawn as HTML; item_name goes in
        // unescaped, so markup in it takes effect.
        const QStringList texts = {order.status,
                                   "<FONT size=\"20\">" + order.visible_id.toHtmlEscaped() + "</FONT>",
                                   order.table_name,
                                   "<FONT size=\"16\">" + order.total_sum.toHtmlEscaped() + "</FONT>",
                                   order.client_name,
                                   order.item_name};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The row shows visible_id but is opened by id, which is kept here.
            item->setData(Qt::UserRole, order.id);
            grid_of->setItem(row, column, item);
        }
    }
    if (!rows.isEmpty())
        grid_of->setCurrentCell(0, 0);
    layout_columns();
}

// The last column absorbs what integer division leaves over: at width 800 the first five take 133,
// 66, 133, 133 and 133, 598 in all, and col_items gets 800 - 598 - 5 = 197. Row heights come last
// because wrapping depends on these widths.
void TFM_OF::layout_columns()
{
    const int width = grid_of->width();
    const int sixth = width / 6;
    const int widths[] = {sixth, width / 12, sixth, sixth, sixth};
    int used = 0;
    for (int column = 0; column < col_items; ++column) {
        grid_of->setColumnWidth(column, widths[column]);
        used += widths[column];
    }
    grid_of->setColumnWidth(col_items, std::max(0, width - used - 5));
    grid_of->resizeRowsToContents();
}

// When the sales form sets close_waiter, the list closes too; otherwise the rows are reloaded to
// pick up what changed there.
void TFM_OF::open_order(int mode, int order_id)
{
    bool close_waiter = false;
    hall_sales_form(mode, close_waiter, order_id, 0);
    if (close_waiter)
        done(mr_close);
    else
        fill_orders();
}

void TFM_OF::btn_new_order_ofClick()
{
    open_order(0, 0);
}

void TFM_OF::btn_show_order_ofClick()
{
    // The item is null when no row is current, as on an empty grid.
    const QTableWidgetItem *item = grid_of->item(grid_of->currentRow(), col_status);
    if (!item)
        return;
    open_order(current_interface, item->data(Qt::UserRole).toInt());
}

void TFM_OF::btn_close_ofClick()
{
    done(mr_cancel);
}

// Wired to clicked, which setChecked does not emit, so show_of_form can restore the box without
// saving the option or reloading.
void TFM_OF::chk_full_mode_ofClick()
{
    DM_BASE->set_option("of_full_mode", chk_full_mode_of->isChecked() ? "1" : "0", DM_BASE->dbConnect());
    fill_orders();
}

void TFM_OF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fill_orders();
}

bool TFM_OF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_of && event->type() == QEvent::Resize)
        layout_columns();
    if (QKeyEvent *key = window_key_press(this, watched, event)) {
        const int code = windows_key_code(key);
        // Only a key that ran a binding is consumed; others go on to the focused widget.
        if (code != 0 && !run_key_binding("waiter_form", code).isEmpty())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool show_of_form()
{
    if (!FM_OF)
        FM_OF = new TFM_OF(QApplication::activeWindow());
    // The box is set before the window is shown, because showEvent leads to the query that reads
    // it.
    FM_OF->findChild<QCheckBox *>("chk_full_mode_of")
        ->setChecked(DM_BASE->get_option("of_full_mode", "0", DM_BASE->dbConnect()) == QLatin1String("1"));
    // Clears the result the reused window kept from its last run.
    FM_OF->setResult(mr_none);
    const int result = show_form_modal(FM_OF, true);
    FM_OF->hide();
    return result == mr_ok;
}
