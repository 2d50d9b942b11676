/*
 * Shows a warehouse's stock in a grid and narrows it as the user types. The search fields, their
 * buttons and the on-screen keyboards end in search(), which builds a filter for the point's own
 * warehouse; a stock update builds one for the warehouse chosen in the combo. Both go through
 * show_filtered to show_grid, which runs the query and keeps the filter in shown_filter so that
 * the refresh button can repeat it. The two check boxes are stored as options: one is read when a
 * filter is built, the other when a cell is painted.
 */
#include "payment/U_FM_REMAINS_REPORT.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/sync/U_SYNC_REMAINS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "payment/ReportDataLabel.h"
#include "payment/U_DM_REPORTS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString data_caption_text = QStringLiteral("Дата актуальных данных по остаткам:");

// The order is that of the query's columns, since these values index the model directly; a column
// put between them in the query would shift the headers, the widths and the red cells.
// shown_columns counts the five visible ones.
enum grid_column { col_name, col_count, col_critical, col_diff, col_measure, shown_columns };

// Paints a critical "Кол-во." cell red while the highlight is on.
class TRemainsCountDelegate : public QStyledItemDelegate
{
public:
    TRemainsCountDelegate(const QCheckBox *highlight, QObject *parent)
        : QStyledItemDelegate(parent), highlight(highlight)
    {
    }

    // Fills the cell before the base class draws, so the number ends up on top of the red; the
    // other way round the fill would hide it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (highlight->isChecked() && index.column() == col_count
            && remains_count_critical(index.data(), index.siblingAtColumn(col_critical).data()))
            painter->fillRect(option.rect, Qt::red);
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    const QCheckBox *highlight;
};

TBigButton *small_button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new TBigButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(80, 50);
    return button;
}

}

// With a minimum of 5, counts of 5 and 3 are critical and 6 is not; with a minimum of 0 or null
// even a count of -2 is not. A null count reads as 0, so it is critical under a positive minimum.
bool remains_count_critical(const QVariant &count, const QVariant &critical_min)
{
    if (critical_min.isNull() || critical_min.toDouble() == 0)
        return false;
    return count.toDouble() <= critical_min.toDouble();
}

// Creates the controls first, then restores the stored options, then runs the first query:
// show_remains_grid reads chkNoShowZeroRemains, and show_grid needs both the model and the grid.
TFM_REMEAINS::TFM_REMEAINS(QWidget *parent) : TTouchDialog(parent), chosen_warehouse(warehouseid)
{
    setObjectName("FM_REMEAINS");
    setWindowTitle(QStringLiteral("Остатки на складе"));
    setMinimumSize(900, 640);
    const QSqlDatabase con = DM_BASE->dbConnect();
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    show_data_time();

    auto *rows = new QGridLayout;
    auto *search_rows = new QWidget(this);
    search_rows->setLayout(rows);
    Edit1 = add_search_row(rows, "Edit1", QStringLiteral("Наименование"), 0, "btn_keyboard1", "btn_search1", "btn_clear1");
    Edit2 = add_search_row(rows, "Edit2", QStringLiteral("Артикул"), 1, "btn_keyboard2", "btn_search2", "btn_clear2");
    Edit3 = add_search_row(rows, "Edit3", QStringLiteral("Штрихкод"), 2, "btn_keypad3", "btn_search3", "btn_clear3");
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName("DBComboBox1");
    chkNoShowZeroRemains = new QCheckBox(QStringLiteral("Не показывать нулевые остатки"), this);
    chkNoShowZeroRemains->setObjectName("chkNoShowZeroRemains");
    chkColorCrMinCount = new QCheckBox(QStringLiteral("Подсвечивать товары с критическим остатком"), this);
    chkColorCrMinCount->setObjectName("chkColorCrMinCount");
    auto *warehouse = new QHBoxLayout;
    warehouse->addWidget(new QLabel(QStringLiteral("Склад"), this));
    warehouse->addWidget(DBComboBox1, 1);
    rows->addLayout(warehouse, 0, 5);
    rows->addWidget(chkNoShowZeroRemains, 1, 5);
    rows->addWidget(chkColorCrMinCount, 2, 5);
    rows->setColumnStretch(1, 2);
    rows->setColumnStretch(5, 3);
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        // Tests and the post-typing search send their releases here.
        edit->installEventFilter(this);

    model = new QSqlQueryModel(this);
    DBGrid1 = new TTouchGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    // A view does not take ownership of its delegate, so the grid is made its parent and frees it.
    DBGrid1->setItemDelegate(new TRemainsCountDelegate(chkColorCrMinCount, DBGrid1));
    DBGrid1->setModel(model);

    auto *navigation = new QHBoxLayout;
    const std::pair<const char *, const char *> buttons[] = {
        {"BtPrior", "|◀"}, {"BtNext", "◀"}, {"BtLast", "▶"}, {"BtFirst", "▶|"}, {"BtRefresh", "⟳"}};
    for (int tag = 0; tag < 5; ++tag) {
        TBigButton *button = small_button(this, buttons[tag].first, QString::fromUtf8(buttons[tag].second));
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this, &TFM_REMEAINS::navigation_click);
        navigation->addWidget(button);
    }
    navigation->addStretch(1);
    btn_close = small_button(this, "btn_close", QStringLiteral("Закрыть"));
    btn_update_data = small_button(this, "btn_update_data", QStringLiteral("Обновить данные"));
    btn_print_remains = small_button(this, "btn_print_remains", QStringLiteral("Печать"));
    for (TBigButton *button : {btn_close, btn_update_data, btn_print_remains}) {
        button->setMinimumWidth(170);
        navigation->addWidget(button);
    }
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_update_data, &QPushButton::clicked, this, &TFM_REMEAINS::btn_update_dataClick);
    connect(btn_print_remains, &QPushButton::clicked, this, &TFM_REMEAINS::btn_print_remainsClick);
    connect(chkColorCrMinCount, &QCheckBox::clicked, this, &TFM_REMEAINS::chkColorCrMinCountClick);
    connect(chkNoShowZeroRemains, &QCheckBox::clicked, this, &TFM_REMEAINS::chkNoShowZeroRemainsClick);
    // Only a user's choice asks to refresh: the filling below changes the combo too.
    connect(DBComboBox1, &QComboBox::activated, this, &TFM_REMEAINS::DBComboBox1Change);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(search_rows);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(navigation);

    // setChecked does not emit clicked, so restoring the boxes does not write the options back.
    chkColorCrMinCount->setChecked(DM_BASE->get_option("ColorCrMinCount", "0", con) == "1");
    chkNoShowZeroRemains->setChecked(DM_BASE->get_option("NoShowZeroRemains", "0", con) == "1");
    show_remains_grid(QString(), QString(), QString());
    QSqlQuery warehouses = warehouses_sql(con);
    while (warehouses.next())
        DBComboBox1->addItem(warehouses.value(1).toString(), warehouses.value(0));
    // findData gives -1 when the point's warehouse is not in the list; the combo then shows no
    // choice while chosen_warehouse keeps its id.
    DBComboBox1->setCurrentIndex(DBComboBox1->findData(chosen_warehouse));
}

// Lays one field with its three buttons into a grid row and returns the field. The row picks the
// caption of the input button, 123 for row 2, while type_into picks the keyboard by comparing the
// field with Edit3; the two must be kept in step.
QLineEdit *TFM_REMEAINS::add_search_row(QGridLayout *rows, const char *edit_name, const QString &caption, int row,
                                        const char *input_name, const char *search_name, const char *clear_name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(edit_name);
    TBigButton *input = small_button(this, input_name, row == 2 ? QStringLiteral("123") : QStringLiteral("ABC"));
    TBigButton *find = small_button(this, search_name, QStringLiteral("Найти"));
    TBigButton *clear = small_button(this, clear_name, QStringLiteral("X"));
    rows->addWidget(new QLabel(caption, this), row, 0);
    rows->addWidget(edit, row, 1);
    rows->addWidget(input, row, 2);
    rows->addWidget(find, row, 3);
    rows->addWidget(clear, row, 4);
    connect(input, &QPushButton::clicked, this, [this, edit] { type_into(edit); });
    connect(find, &QPushButton::clicked, this, [this] {
        Edit1->clear();
        search();
    });
    connect(clear, &QPushButton::clicked, this, [this, edit] {
        edit->clear();
        search();
    });
    return edit;
}

// The two keyboards report a cancel differently. The keypad has a flag for it, so a confirmed
// empty text does clear the barcode; the other board returns only a text, so an empty one counts
// as a cancel and leaves the field alone.
void TFM_REMEAINS::type_into(QLineEdit *field)
{
    if (field == Edit3) {
        const key_board_answer answer =
            key_board_input(field->text(), false, QStringLiteral("Введите штрих-код товара"), false);
        if (answer.cancelled)
            return;
        field->setText(answer.text);
    } else {
        const QString typed = get_virtual_board_text();
        if (typed.isEmpty())
            return;
        field->setText(typed);
    }
    search();
}

bool TFM_REMEAINS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && (watched == Edit1 || watched == Edit2 || watched == Edit3)) {
        // A release comes after the key's edit: the fields as they stand are what is searched.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Edit1->clear();
        search();
    }
    return TTouchDialog::eventFilter(watched, event);
}

void TFM_REMEAINS::search()
{
    show_remains_grid(Edit1->text(), Edit2->text(), Edit3->text());
}

void TFM_REMEAINS::show_remains_grid(const QString &item_name, const QString &articul, const QString &bar_code)
{
    show_filtered({warehouseid, item_name, articul, bar_code, chkNoShowZeroRemains->isChecked()});
}

// Searches, stock updates and the constructor's first query come through here, so an exception
// from the query is shown to the user and does not stop the window from opening or staying open.
void TFM_REMEAINS::show_filtered(const TRemainsFilter &filter)
{
    try {
        show_grid(filter);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

void TFM_REMEAINS::show_grid(const TRemainsFilter &filter)
{
    model->setQuery(remains_grid_sql(DM_BASE->dbConnect(), filter));
    // Stored only once the query has been built without an exception, so the refresh button
    // repeats the last filter that got that far.
    shown_filter = filter;
    const QStringList headers = {"Товар", "Кол-во.", "Критический минимум", "Разница", "Ед. изм."};
    for (int column = 0; column < model->columnCount(); ++column) {
        // Columns past the named ones stay in the model but hidden. The headers are set after the
        // query because setHeaderData accepts only columns that exist.
        DBGrid1->setColumnHidden(column, column >= shown_columns);
        if (column < shown_columns)
            model->setHeaderData(column, Qt::Horizontal, headers[column]);
    }
    set_column_widths();
}

// Gives the fixed columns their widths and the name column the rest. A grid 900 wide leaves 885
// after the 15 held back, less 445 for the four others, so 440 for the name; below a width of 560
// the name keeps 100.
void TFM_REMEAINS::set_column_widths()
{
    const int widths[] = {0, 110, 150, 100, 85};
    int rest = DBGrid1->width() - 15;
    for (int column = col_count; column < shown_columns; ++column) {
        DBGrid1->setColumnWidth(column, widths[column]);
        rest -= widths[column];
    }
    DBGrid1->setColumnWidth(col_name, std::max(rest, 100));
}

void TFM_REMEAINS::resizeEvent(QResizeEvent *event)
{
    TTouchDialog::resizeEvent(event);
    set_column_widths();
}

void TFM_REMEAINS::show_data_time()
{
    Label1->setText(data_caption_text + DM_BASE->get_option("temp_remains", "НЕТ ДАННЫХ", DM_BASE->dbConnect()));
}

void TFM_REMEAINS::get_remains_data()
{
    Label1->setText(report_request_text);
    Label1->repaint();
    // Lets the waiting text reach the screen before the update starts. User input is left out, so
    // a click handled here cannot start another update inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    update_remains(DM_BASE->dbConnect(), chosen_warehouse);
    show_data_time();
    show_filtered({chosen_warehouse, {}, {}, {}, chkNoShowZeroRemains->isChecked()});
}

// The choice is kept even when the question is answered with no: the update button then loads that
// warehouse.
void TFM_REMEAINS::DBComboBox1Change(int index)
{
    const int found = DBComboBox1->findText(DBComboBox1->itemText(index));
    if (found >= 0)
        chosen_warehouse = DBComboBox1->itemData(found).toInt();
    if (show_message(QStringLiteral("Обновить данные?"), "dlg"))
        get_remains_data();
}

void TFM_REMEAINS::chkColorCrMinCountClick()
{
    DM_BASE->set_option("ColorCrMinCount", chkColorCrMinCount->isChecked() ? "1" : "0", DM_BASE->dbConnect());
    // The query is unaffected; a repaint is enough, since the delegate looks at the box when it
    // paints.
    DBGrid1->viewport()->update();
}

// Stores the choice without a new query. The rows follow it at the next search or stock update,
// while the refresh button repeats shown_filter with the choice it was built with.
void TFM_REMEAINS::chkNoShowZeroRemainsClick()
{
    DM_BASE->set_option("NoShowZeroRemains", chkNoShowZeroRemains->isChecked() ? "1" : "0", DM_BASE->dbConnect());
}

void TFM_REMEAINS::btn_update_dataClick()
{
    get_remains_data();
}

void TFM_REMEAINS::btn_print_remainsClick()
{
    try {
        DM_REPORTS->do_remains_report();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// The sender's tag decides the move, not its object name: BtPrior has tag 0 and goes to the first
// row. The selection stops at the ends: with 10 rows and row 9 current, tag 2 gives min(9, 10) =
// 9, and at row 0 tag 1 gives max(0, -1) = 0.
void TFM_REMEAINS::navigation_click()
{
    const int tag = sender()->property("tag").toInt();
    try {
        const int row = DBGrid1->currentRow();
        const int last = model->rowCount() - 1;
        switch (tag) {
        case 0:
            DBGrid1->selectRow(0);
            break;
        case 1:
            DBGrid1->selectRow(std::max(0, row - 1));
            break;
        case 2:
            DBGrid1->selectRow(std::min(last, row + 1));
            break;
        case 3:
            DBGrid1->selectRow(last);
            break;
        default:
            show_grid(shown_filter);
        }
    } catch (const std::exception &error) {
        write_screen_log("Ошибка перемещения по записям...\n" + error_text(error));
    }
}

void show_remains_report_form()
{
    TFM_REMEAINS form;
    form.exec();
}
