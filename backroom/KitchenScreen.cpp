/*
 * Shows the kitchen's orders on the left and the dishes of the chosen order on the right, and
 * keeps both fresh by buttons and a timer. Activating the window calls init_form_cook();
 * read_options() has to run before load_first(), which picks the first list from the options.
 * refresh_lists() fills the orders and selects one, and the change of current row leads to
 * fill_dishes(). That reads currentFilter, so both lists come from the same filter. The running
 * flag keeps one refresh from starting inside another, and errors of the list queries go to the
 * log.
 */
#include "backroom/KitchenScreen.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Roles of the dish name cell that carry the row's values for the colours.
enum dish_role { role_limit = Qt::UserRole + 1, role_has_cook_time, role_stage };

// A colour written 0xBBGGRR.
QColor bgr(unsigned value)
{
    // The lowest byte is red: 0x0000FF gives red 255, green 0, blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Clears the flag on every path out of a refresh.
class TRunning
{
public:
    explicit TRunning(bool &flag) : flag(flag) { flag = true; }
    ~TRunning() { flag = false; }

private:
    // A reference to the screen's own flag, so the guard must not outlive the screen.
    bool &flag;
};

// The titles follow the dc_ column order, as does the field list in fill_dishes(); change them
// together. The last title is empty because that column holds the line id and is hidden.
const QStringList dish_titles = {"Блюдо", "Кол", "Зак", "Отк", "Старт", "Прошло м.", "Норма м.", "Примечание",
                                 "Подразделение", QString()};

}

TKitchenDishDelegate::TKitchenDishDelegate(bool right_aligned, QObject *parent)
    : QStyledItemDelegate(parent), rightAligned(right_aligned)
{
}

// Only stores the values and asks for no repaint. refresh_lists() calls it before refilling the
// dishes, so the new rows are painted with the new state.
void TKitchenDishDelegate::set_state(bool colour_check, bool stage_view, int shown_status)
{
    colourCheck = colour_check;
    stageView = stage_view;
    status = shown_status;
}

// Picks a cell's colours, or nothing when the default painting should apply. The rules run from
// weak to strong and each match replaces the one before.
std::optional<TKitchenCellColours> TKitchenDishDelegate::colours(const QModelIndex &index) const
{
    if (!colourCheck)
        return std::nullopt;
    // The values sit on the name cell alone, so every other cell of the row looks them up there.
    const QModelIndex first = index.siblingAtColumn(dc_item_name);
    const QVariant limit_value = first.data(role_limit);
    bool number = false;
    const double limit = limit_value.toDouble(&number);
    // A dish whose limit is NULL gets no colours at all, not even the refusal ones below.
    if (limit_value.isNull() || !number)
        return std::nullopt;
    std::optional<TKitchenCellColours> result;
    // With 3 minutes left this rule holds and the next does not; at -3 both match and the cell
    // ends up white on red; at 8 neither does.
    if (limit <= 5)
        result = TKitchenCellColours{QApplication::palette().color(QPalette::ToolTipBase), bgr(0x808080)};
    if (limit < 0)
        result = TKitchenCellColours{bgr(0x0000FF), bgr(0xFFFFFF)};
    // With a cook_time of 0 the MySQL limit falls below zero as time passes, so this must come
    // after the overdue rule to undo its red.
    if (first.data(role_has_cook_time).toDouble() == 0)
        result = TKitchenCellColours{bgr(0xE4E4E4), bgr(0x000000)};
    // At stages 2 and 3 the time left no longer matters, so the time colours are replaced by a
    // neutral grey.
    if (stageView && (status == 2 || status == 3))
        result = TKitchenCellColours{bgr(0xE4E4E4), bgr(0x000000)};
    // Comes last so that a refused quantity stands out white on black at every stage, in its own
    // column only.
    if (index.column() == dc_refuse && !index.data().toString().isEmpty())
        result = TKitchenCellColours{bgr(0x000000), bgr(0xFFFFFF)};
    return result;
}

void TKitchenDishDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the model, alignment included, so the override has to
    // follow it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TKitchenDishDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const std::optional<TKitchenCellColours> cell = colours(index);
    // The default path goes through initStyleOption() above. The path below draws by itself and so
    // sets the alignment again; it also draws no selection highlight.
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The painter is shared with the cells painted next, so its pen and font are put back at the
    // end.
    painter->save();
    painter->fillRect(option.rect, cell->background);
    painter->setPen(cell->text);
    QFont font("Arial");
    font.setPointSize(option.font.pointSize());
    painter->setFont(font);
    const QRect text = option.rect.adjusted(2, 2, -2, 0);
    painter->drawText(text, (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, index.data().toString());
    painter->restore();
}

TKitchenScreen::TKitchenScreen(const TKitchenLook &screen_look, QWidget *parent)
    : QDialog(parent),
      orders(new QStandardItemModel(this)),
      dishes(new QStandardItemModel(this)),
      look(screen_look),
      delegate(new TKitchenDishDelegate(screen_look.right_aligned, this)),
      TimerUpdate(new QTimer(this)),
      tmr_time_of(new QTimer(this))
{
    auto *top = new QHBoxLayout;
    const QStringList captions = {"Новые заказы", "Готовятся", "Завершенные", look.given_caption};
    for (int tag = 0; tag < 4; ++tag) {
        auto *button = new TBigButton(captions[tag], this);
        button->setObjectName(look.stage_button_names[tag]);
        // btn_status_click() reads this tag as the stage to show, so the order of the captions
        // decides which stage a button opens. The buttons stay hidden until read_options() finds
        // the stage view switched on.
        button->setProperty("tag", tag);
        button->setVisible(false);
        connect(button, &QPushButton::clicked, this, &TKitchenScreen::btn_status_click);
        stageButtons << button;
        top->addWidget(button);
    }
    btnUpdate = new TBigButton("Обновить", this);
    btnUpdate->setObjectName("btnUpdate");
    connect(btnUpdate, &QPushButton::clicked, this, &TKitchenScreen::btnUpdateClick);
    btn_close = new TBigButton("Выход", this);
    btn_close->setObjectName(look.divisions ? "btn_close" : "btn_closse");
    lbl_time_of = new QLabel(this);
    lbl_time_of->setObjectName("lbl_time_of");
    lbl_emp_of_inf = new QLabel(this);
    lbl_emp_of_inf->setObjectName("lbl_emp_of_inf");
    top->addWidget(btnUpdate);
    top->addStretch();
    top->addWidget(lbl_emp_of_inf);
    top->addWidget(lbl_time_of);
    top->addWidget(btn_close);

    DBGridMaster = new QTableView(this);
    DBGridMaster->setObjectName("DBGridMaster");
    DBGridMaster->setModel(orders);
    DBGridMaster->horizontalHeader()->hide();
    DBGridMaster->horizontalHeader()->setStretchLastSection(true);
    DBGridMaster->verticalHeader()->hide();
    DBGridMaster->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridMaster->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridMaster->setStyleSheet("QTableView { background: #808080; color: white; font: 22pt 'Arial'; }"
                                "QTableView::item:selected { color: black; background: #808080; }");
    DBGridDetail = new QTableView(this);
    DBGridDetail->setObjectName("DBGridDetail");
    DBGridDetail->setModel(dishes);
    DBGridDetail->setItemDelegate(delegate);
    DBGridDetail->verticalHeader()->hide();
    DBGridDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dishes->setHorizontalHeaderLabels(dish_titles);

    // The slots come in as auto parameters because the two panels scroll different lists through
    // different member functions.
    auto scroll_panel = [this](const QString &name, const QString &up, const QString &down, auto up_slot,
                               auto down_slot) {
        auto *panel = new QWidget(this);
        panel->setObjectName(name);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        auto *up_button = new TBigButton("Вверх", panel);
        up_button->setObjectName(up);
        auto *down_button = new TBigButton("Вниз", panel);
        down_button->setObjectName(down);
        connect(up_button, &QPushButton::clicked, this, up_slot);
        connect(down_button, &QPushButton::clicked, this, down_slot);
        row->addWidget(up_button);
        row->addWidget(down_button);
        return panel;
    };
    lbl_emp = new QLabel(this);
    lbl_emp->setObjectName("lbl_emp");
    lbl_table = new QLabel(this);
    lbl_table->setObjectName("lbl_table");
    auto *left = new QVBoxLayout;
    left->addWidget(DBGridMaster, 1);
    left->addWidget(lbl_emp);
    left->addWidget(lbl_table);
    left->addWidget(scroll_panel("PanelBtn1", "btn_up_scroll1", "btn_down_scroll1",
                                 &TKitchenScreen::btn_up_scroll1Click, &TKitchenScreen::btn_down_scroll1Click));
    memo_note = new QPlainTextEdit(this);
    memo_note->setObjectName("DBMemoNote");
    memo_note->setReadOnly(true);
    memo_note->setPlaceholderText("Примечание к блюду");
    memo_note->setMaximumHeight(90);
    auto *right = new QVBoxLayout;
    right->addWidget(DBGridDetail, 1);
    right->addWidget(memo_note);
    right->addWidget(scroll_panel("PanelBtn2", "btn_up_scroll2", "btn_down_scroll2",
                                  &TKitchenScreen::btn_up_scroll2Click, &TKitchenScreen::btn_down_scroll2Click));
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(right, 3);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(lists, 1);

    // Never put into a layout and hidden here; it keeps the subdivisions and their check marks,
    // from which refresh_lists() builds the filter.
    chk_div = new QListWidget(this);
    chk_div->setObjectName("chk_div");
    chk_div->hide();

    // setModel() gives a view a new selection model, so these connections must come after it.
    // Moving to another order reloads the dishes, and moving to another dish shows its note.
    connect(DBGridMaster->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { fill_dishes(); });
    connect(DBGridDetail->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &row) {
        memo_note->setPlainText(row.siblingAtColumn(dc_note).data().toString());
    });

    TimerUpdate->setObjectName("TimerUpdate");
    TimerUpdate->setInterval(look.update_interval);
    connect(TimerUpdate, &QTimer::timeout, this, &TKitchenScreen::TimerUpdateTimer);
    tmr_time_of->setObjectName("tmr_time_of");
    tmr_time_of->setInterval(60000);
    connect(tmr_time_of, &QTimer::timeout, this, &TKitchenScreen::tmr_time_ofTimer);
}

void TKitchenScreen::read_options()
{
    currentStatus = -1;
    // Stands outside the try, so an exception from here leaves read_options(), while a failure to
    // read the subdivisions is only logged.
    options = read_kitchen_options();
    chk_div->clear();
    try {
        // The whole list is read before the first item is made. If that fails, chk_div stays
        // empty, which the filter takes as every subdivision.
        for (const TKitchenDivision &division : kitchen_divisions(options.personal_divs)) {
            auto *item = new QListWidgetItem(division.name, chk_div);
            item->setData(Qt::UserRole, division.id);
            item->setCheckState(division.selected ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const std::exception &error) {
        write_screen_log(QString::fromUtf8(error.what()));
    }
    // start() on a timer that already runs begins its interval anew, so each reading of the
    // options puts off the next automatic refresh.
    if (options.auto_update)
        TimerUpdate->start();
    else
        TimerUpdate->stop();
    for (TBigButton *button : stageButtons)
        button->setVisible(options.stage_view);
}

void TKitchenScreen::load_first()
{
    // The click runs btn_status_click() at once, which also marks the button and sets
    // currentStatus; calling refresh_lists(0) directly would skip both.
    if (options.stage_view)
        stageButtons[0]->click();
    else
        refresh_lists(-1);
}

void TKitchenScreen::refresh_lists(int status)
{
    // A refresh asked for while one is under way is dropped, not queued.
    if (running)
        return;
    TRunning guard(running);
    delegate->set_state(options.colour_check, options.stage_view, status);
    // The orders lose everything, but the dishes lose only their rows, because clear() would also
    // remove their column titles.
    orders->clear();
    dishes->removeRows(0, dishes->rowCount());
    try {
        TKitchenFilter filter{status, options.stage_view, options.show_closed, {}};
        // Check marks count only on a screen whose look uses subdivisions; elsewhere the list
        // stays empty and no subdivision is left out.
        if (look.divisions)
            for (int row = 0; row < chk_div->count(); ++row)
                if (chk_div->item(row)->checkState() == Qt::Checked)
                    filter.divisions << chk_div->item(row)->data(Qt::UserRole).toInt();
        // The order grid is already empty at this point, so return_label() cannot take its answer
        // from the current row.
        const QString label = return_label();
        int chosen = 0;
        for (const QSqlRecord &record : kitchen_orders(filter)) {
            auto *item = new QStandardItem(record.value("order_idout").toString());
            item->setData(record.value("order_id"), Qt::UserRole);
            item->setData(record.value("emp_label"), Qt::UserRole + 1);
            item->setData(record.value("table_label"), Qt::UserRole + 2);
            // rowCount() before appendRow() is the row this order is about to take. Without a
            // match the first order is chosen; if several match, the last one wins.
            if (!label.isEmpty() && item->text() == label)
                chosen = orders->rowCount();
            orders->appendRow(item);
        }
        // Must be set before select_order(), which leads to fill_dishes() and its use of
        // currentFilter. If the order query fails, the former filter stays.
        currentFilter = filter;
        select_order(chosen);
    } catch (const std::exception &error) {
        write_screen_log(QString::fromUtf8(error.what()));
    }
    layout_columns();
}

void TKitchenScreen::select_order(int row)
{
    // Reached with an empty list and when scrolling past either end. At the ends the current
    // order's dishes are read again; with no order the dishes, note and labels are emptied.
    if (row < 0 || row >= orders->rowCount()) {
        fill_dishes();
        return;
    }
    const QModelIndex index = orders->index(row, 0);
    // Setting the index that is already current sends no currentRowChanged, so the dishes are
    // filled directly. In the other case the signal does it, and a direct call would run the query
    // twice.
    if (DBGridMaster->currentIndex() == index)
        fill_dishes();
    else
        DBGridMaster->setCurrentIndex(index);
}

void TKitchenScreen::fill_dishes()
{
    dishes->removeRows(0, dishes->rowCount());
    memo_note->clear();
    const QModelIndex order = DBGridMaster->currentIndex();
    // An invalid index gives empty texts, so both labels are cleared before the early return.
    lbl_emp->setText(order.data(Qt::UserRole + 1).toString());
    lbl_table->setText(order.data(Qt::UserRole + 2).toString());
    if (!order.isValid())
        return;
    try {
        const char *const fields[dc_count] = {"item_name", "total_quantity", "quantity", "refuse_quantity", "startTime",
                                              "item_dt", "cook_time_text", "item_note", "div_name", "tid"};
        for (const QSqlRecord &record : kitchen_dishes(currentFilter, order.data(Qt::UserRole).toInt())) {
            QList<QStandardItem *> row;
            for (const char *field : fields) {
                const QVariant value = record.value(field);
                row << new QStandardItem(value.isNull() ? QString() : value.toString());
            }
            // limitTime keeps its NULL here, unlike the visible texts, because colours() tells a
            // missing limit from a number by it.
            row[dc_item_name]->setData(record.value("limitTime"), role_limit);
            row[dc_item_name]->setData(record.value("has_cook_time"), role_has_cook_time);
            row[dc_item_name]->setData(record.value("coocked"), role_stage);
            dishes->appendRow(row);
        }
    } catch (const std::exception &error) {
        write_screen_log(QString::fromUtf8(error.what()));
    }
    // Hidden columns still serve: the note feeds memo_note and the line id is what current_dish()
    // returns.
    for (int column : {dc_start, dc_note, dc_div_name, dc_tid})
        DBGridDetail->setColumnHidden(column, true);
    if (dishes->rowCount() > 0)
        DBGridDetail->setCurrentIndex(dishes->index(0, 0));
}

void TKitchenScreen::layout_columns()
{
    const int width = DBGridDetail->viewport()->width();
    const int tenth = qRound(width / 10.0);
    int others = 0;
    for (int column : {dc_total, dc_quantity, dc_refuse, dc_item_dt, dc_cook_time}) {
        DBGridDetail->setColumnWidth(column, tenth);
        others += tenth;
    }
    // At a width of 800 the five columns take 80 each and the name gets 800 - 400 - 45 = 355. It
    // never falls below 40, so in a very narrow view the columns exceed the width.
    DBGridDetail->setColumnWidth(dc_item_name, qMax(40, width - others - 45));
}

bool TKitchenScreen::event(QEvent *event)
{
    // The dialog handles the event first. WindowActivate comes each time the window becomes active
    // again, for instance after a message box closes, so init_form_cook() has to bear repeated
    // calls.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        init_form_cook();
    return handled;
}

void TKitchenScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layout_columns();
}

int TKitchenScreen::current_dish(QString *name, int *stage) const
{
    // Without a current dish the answer is 0 and name and stage keep their former values, so check
    // the result before using them. Both pointers must be valid. A NULL stage reads as 0.
    const QModelIndex row = DBGridDetail->currentIndex();
    if (!row.isValid())
        return 0;
    *name = row.siblingAtColumn(dc_item_name).data().toString();
    *stage = row.siblingAtColumn(dc_item_name).data(role_stage).toInt();
    return row.siblingAtColumn(dc_tid).data().toInt();
}

void TKitchenScreen::btn_status_click()
{
    // Works only when called through a button's signal, since sender() is null otherwise.
    auto *button = qobject_cast<TBigButton *>(sender());
    if (running || !button)
        return;
    for (TBigButton *each : stageButtons)
        each->setStyleSheet("color: white;");
    button->setStyleSheet("color: black;");
    // Disabled until the lists are filled, so a second click on it has no effect. refresh_lists()
    // catches the query errors itself, so the loop that enables the buttons is still reached after
    // one.
    button->setEnabled(false);
    currentStatus = button->property("tag").toInt();
    refresh_lists(currentStatus);
    for (TBigButton *each : stageButtons)
        each->setEnabled(true);
}

void TKitchenScreen::btnUpdateClick()
{
    refresh_lists(refresh_status());
}

void TKitchenScreen::btn_up_scroll1Click()
{
    // With no current order row() is -1, giving -2 here, which select_order() treats as out of
    // range.
    select_order(DBGridMaster->currentIndex().row() - 1);
}

void TKitchenScreen::btn_down_scroll1Click()
{
    // With no current order this gives row 0, so the first press selects the first order if there
    // is one.
    select_order(DBGridMaster->currentIndex().row() + 1);
}

void TKitchenScreen::btn_up_scroll2Click()
{
    // Unlike the order scrolling, this only moves within rows already loaded and runs no query.
    const int row = DBGridDetail->currentIndex().row() - 1;
    if (row >= 0)
        DBGridDetail->setCurrentIndex(dishes->index(row, 0));
    DBGridDetail->viewport()->update();
}

void TKitchenScreen::btn_down_scroll2Click()
{
    const int row = DBGridDetail->currentIndex().row() + 1;
    // With no dishes the row is 0 and the count is 0, so nothing is selected.
    if (row < dishes->rowCount())
        DBGridDetail->setCurrentIndex(dishes->index(row, 0));
    DBGridDetail->viewport()->update();
}

void TKitchenScreen::TimerUpdateTimer()
{
    // Stopped during the refresh so that the interval counts from its end: a slow database cannot
    // make timeouts follow each other without a pause.
    TimerUpdate->stop();
    refresh_lists(refresh_status());
    TimerUpdate->start();
}

void TKitchenScreen::tmr_time_ofTimer()
{
    lbl_time_of->setText(kitchen_clock().toString("d.M.yyyy hh:mm"));
}

void TKitchenScreen::start_clock()
{
    // Sets the label at once, because the first timeout comes only after 60000 ms; until then it
    // would stay empty.
    tmr_time_ofTimer();
    tmr_time_of->start();
}
