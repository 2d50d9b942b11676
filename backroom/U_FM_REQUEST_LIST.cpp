/*
 * Shows delivery requests in a table and keeps it current, with actions to open, add, mark as
 * deleted and import them. Filter buttons, the status box, the date picker, a one-minute timer and
 * the return of focus all lead to get_request_list, which fetches rows for the current choices and
 * hands them to the model as a whole. The loading flag lets one load run at a time, and covered
 * remembers that another window was in front. The chosen filter is kept as a property on the
 * buttons, so a button must be marked before the list is fetched. Timers start when the dialog is
 * shown.
 */
#include "backroom/U_FM_REQUEST_LIST.h"

#include "backroom/RequestExchange.h"
#include "backroom/RequestStatus.h"
#include "backroom/U_FM_REQUEST.h"
#include "core/base/Beep.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTime>
#include <QTimer>

#include <memory>

// Set at the end of the constructor and cleared on destruction, so it is null while no list
// exists.
Tfm_request_list *fm_request_list = nullptr;

namespace {

constexpr int beep_count = 4;
constexpr int beep_gap_ms = 300;

// The stripe of a system status, 0 to 4.
QColor status_colour(int status)
{
    static const QList<QColor> colours = {QColor(0xFF, 0x99, 0xC1), QColor(0x32, 0xC7, 0x78),
                                          QColor(0x94, 0x94, 0x94), QColor(0x0B, 0xC9, 0x2A),
                                          QColor(0xFF, 0xA8, 0x00)};
    return colours.value(status);
}

// The position in this list is the column number. The values in data(), column_widths and
// order_column all follow it and must change together.
const QStringList column_titles = {" ", "#", "Клиент", "Торговая точка", "Системный статус", "Дата Создания", "Счет",
                                   "Дата выполнения"};
// Width 0 marks the client column, which init_req_interface stretches over the remaining space.
const QList<int> column_widths = {18, 30, 0, 138, 150, 200, 100, 200};
constexpr int order_column = 6;

// tag is the filter number passed to RequestList::fetch, and name and caption point to string
// literals, which live as long as the program.
struct filter_button
{
    const char *name;
    const char *caption;
    int tag;
    QColor colour;
};

// In the order that decides which filter is chosen.
const QList<filter_button> filter_buttons = {
    {"btn_unprocessed", "Необработанные", RequestList::unprocessed, QColor(0xFF, 0x99, 0xC1)},
    {"btn_processed", "Обработанные", RequestList::processed, QColor(0x32, 0xC7, 0x78)},
    {"btn_assigned", "Порученные", RequestList::assigned, QColor(0xFF, 0xA8, 0x00)},
    {"btn_printed", "Распечатанные", RequestList::printed, QColor(0x94, 0x94, 0x94)},
    {"btn_paid", "Оплаченные", RequestList::paid, QColor(0x0B, 0xC9, 0x2A)},
    {"btn_all", "Все", RequestList::all, QColor(0x3C, 0xC9, 0xD6)}};

TBigButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *made = new TBigButton(caption, parent);
    made->setObjectName(name);
    return made;
}

// A button that was never marked has no such property, and the empty variant converts to false.
bool caption_black(const TBigButton *button)
{
    return button->property("chosen").toBool();
}

}

// A full reset makes the view drop its current row, so after each load "Просмотр" and "Удалить" do
// nothing until a row is picked again.
void TRequestListModel::set_rows(const QVector<RequestList::row> &rows)
{
    beginResetModel();
    req_list = rows;
    endResetModel();
}

int TRequestListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(req_list.size());
}

int TRequestListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(column_titles.size());
}

QVariant TRequestListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= req_list.size())
        return {};
    const RequestList::row &row = req_list[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList values = {row.status_name, QString::number(row.id), row.client_name, row.ap_name,
                                    row.system_status, row.datet, QString::number(row.order_id), row.dt};
        return values.value(column);
    }
    // The first column gets the same colour for background and text, which turns the cell into a
    // plain stripe and hides the status name printed in it. Other cells alternate by row: 0 is
    // grey, 1 is white.
    case Qt::BackgroundRole:
        if (column == 0)
            return status_colour(row.status);
        return index.row() % 2 == 0 ? QColor(0xE4, 0xE4, 0xE4) : QColor(Qt::white);
    case Qt::ForegroundRole:
        if (column == 0)
            return status_colour(row.status);
        return column == order_column ? QColor(0x47, 0x6E, 0x9A) : QColor(Qt::black);
    default:
        return {};
    }
}

QVariant TRequestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return column_titles.value(section);
    return {};
}

// Builds the widgets, then connects them, then fills the status box. No load starts here: the
// timers are only created, and the first fetch comes from showEvent.
Tfm_request_list::Tfm_request_list(QWidget *parent) : QDialog(parent)
{
    setObjectName("fm_request_list");
    setWindowTitle("Заявки");
    model = new TRequestListModel(this);
    auto *filter_bar = new QHBoxLayout;
    for (const filter_button &filter : filter_buttons) {
        TBigButton *made = button(filter.name, filter.caption, this);
        made->setProperty("Tag", filter.tag);
        made->setColour(filter.colour);
        connect(made, &QPushButton::clicked, this, &Tfm_request_list::filter_btn_click);
        filter_bar->addWidget(made);
        filters << made;
    }
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("dd.MM.yyyy");
    lbl_emp = new QLabel(this);
    lbl_emp->setObjectName("lbl_emp");
    lbl_time = new QLabel(this);
    lbl_time->setObjectName("lbl_time");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    auto *choice_bar = new QHBoxLayout;
    choice_bar->addWidget(new QLabel("Статус:", this));
    choice_bar->addWidget(DBLookupComboBox1, 1);
    choice_bar->addWidget(new QLabel("Дата:", this));
    choice_bar->addWidget(DateTimePicker1);
    choice_bar->addWidget(Label2, 1);
    choice_bar->addWidget(lbl_emp);
    choice_bar->addWidget(lbl_time);
    dbgrd_req = new QTableView(this);
    dbgrd_req->setObjectName("dbgrd_req");
    dbgrd_req->setModel(model);
    dbgrd_req->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrd_req->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrd_req->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrd_req->verticalHeader()->hide();
    dbgrd_req->setStyleSheet("QTableView { gridline-color: #c0c0c0; } QTableView::item:selected { "
                             "background-color: #1c98cc; color: white; }");
    pnl_new_req = button("pnl_new_req", "Новая заявка", this);
    pnl_show_req = button("pnl_show_req", "Просмотр", this);
    btn_delete = button("btn_delete", "Удалить", this);
    Button1 = button("Button1", "OpenCart", this);
    pnl_close_req = button("pnl_close_req", "Выход", this);
    auto *action_bar = new QHBoxLayout;
    for (TBigButton *action : {pnl_new_req, pnl_show_req, btn_delete, Button1, pnl_close_req})
        action_bar->addWidget(action);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter_bar);
    layout->addLayout(choice_bar);
    layout->addWidget(dbgrd_req, 1);
    layout->addLayout(action_bar);
    connect(pnl_new_req, &QPushButton::clicked, this, &Tfm_request_list::pnl_new_reqClick);
    connect(pnl_show_req, &QPushButton::clicked, this, &Tfm_request_list::pnl_show_reqClick);
    connect(btn_delete, &QPushButton::clicked, this, &Tfm_request_list::btn_deleteClick);
    connect(Button1, &QPushButton::clicked, this, &Tfm_request_list::Button1Click);
    connect(pnl_close_req, &QPushButton::clicked, this, &Tfm_request_list::pnl_close_reqClick);
    // activated fires for a user's choice only, so filling the box below does not trigger a fetch.
    // In the same way editingFinished does not fire when code sets the date.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &Tfm_request_list::DBLookupComboBox1CloseUp);
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, &Tfm_request_list::DateTimePicker1CloseUp);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &Tfm_request_list::Timer1Timer);
    timer_time_req = new QTimer(this);
    timer_time_req->setObjectName("timer_time_req");
    timer_time_req->setInterval(60000);
    connect(timer_time_req, &QTimer::timeout, this, &Tfm_request_list::timer_time_reqTimer);
    // Id 0 stands for all statuses. It is added before the read, so if that fails the error is
    // logged and the list still opens with this one choice.
    DBLookupComboBox1->addItem("Все", 0);
    try {
        for (const RequestExchange::choice_row &status : RequestExchange::statuses())
            DBLookupComboBox1->addItem(status.name, status.id);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    mark_filter(filters.first());
    init_req_interface();
    fm_request_list = this;
}

Tfm_request_list::~Tfm_request_list()
{
    if (fm_request_list == this)
        fm_request_list = nullptr;
}

// Runs from the constructor and on every resize. The clock is set directly because its timer would
// leave it blank for the first minute.
void Tfm_request_list::init_req_interface()
{
    lbl_emp->setText("Сотрудник: " + current_emp_name);
    timer_time_reqTimer();
    int fixed = 0;
    for (int column = 0; column < column_widths.size(); ++column) {
        if (column_widths[column] > 0)
            dbgrd_req->setColumnWidth(column, column_widths[column]);
        fixed += column_widths[column];
    }
    // The fixed widths add up to 836, so a viewport of 1200 leaves 1200 - 836 - 25 = 339 for the
    // client column; one of 900 would leave 39 and is raised to 60.
    dbgrd_req->setColumnWidth(2, std::max(60, dbgrd_req->viewport()->width() - fixed - 25));
    DateTimePicker1->setDate(QDate::currentDate());
}

void Tfm_request_list::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    init_req_interface();
}

// Each showing starts afresh with the first filter, and clearing covered keeps the activation that
// follows from loading the list a second time.
void Tfm_request_list::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    covered = false;
    Timer1->start();
    timer_time_req->start();
    show_unprocessed();
}

// Losing activation sets covered, and getting it back reloads the list under the first filter.
// Deactivation during a load is not counted: if a failed load's own error message did count,
// closing it would start another load, which could fail and show the message again without end.
void Tfm_request_list::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (!isActiveWindow()) {
        // What the list's own load shows is no window over the list.
        covered = covered || !loading;
        return;
    }
    if (covered) {
        covered = false;
        show_unprocessed();
    }
}

void Tfm_request_list::show_unprocessed()
{
    choose_filter(filters.first());
}

// Returns the tag of the first marked button, falling back to unprocessed when none is marked.
int Tfm_request_list::chosen_filter() const
{
    for (const TBigButton *filter : filters) {
        if (caption_black(filter))
            return filter->property("Tag").toInt();
    }
    return RequestList::unprocessed;
}

// Marks one button and unmarks the rest in a single pass, so the property and the caption colour
// cannot disagree.
void Tfm_request_list::mark_filter(TBigButton *chosen)
{
    for (TBigButton *filter : filters) {
        const bool black = filter == chosen;
        filter->setProperty("chosen", black);
        filter->setStyleSheet(black ? "color: black;" : "color: white;");
    }
}

// Marking comes first because get_request_list reads the choice back through chosen_filter. If a
// load is already running the fetch is skipped, but the mark stays and the next load uses it.
void Tfm_request_list::choose_filter(TBigButton *chosen)
{
    mark_filter(chosen);
    get_request_list(false);
}

void Tfm_request_list::filter_btn_click()
{
    if (auto *chosen = qobject_cast<TBigButton *>(sender()))
        choose_filter(chosen);
}

void Tfm_request_list::get_request_list(bool beep_)
{
    // Drops calls that arrive during a load, such as a timer tick while the error message is open.
    if (loading)
        return;
    loading = true;
    Label2->setText("Получение данных...");
    // Painted at once, since the fetch below may hold up the event loop that would otherwise draw
    // the label.
    Label2->repaint();
    const qsizetype before = model->rows().size();
    QVector<RequestList::row> rows;
    try {
        RequestList::read_rows(RequestList::fetch(chosen_filter(), DBLookupComboBox1->currentData().toInt(),
                                                  DateTimePicker1->date()),
                               rows);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    model->set_rows(rows);
    // Compares counts, not contents: going from 5 rows to 6 beeps, while one request leaving as
    // another arrives keeps 5 and stays silent.
    if (beep_ && rows.size() != before)
        beep_four_times();
    Label2->clear();
    loading = false;
}

// Schedules the beeps at 0, 300, 600 and 900 ms and returns immediately; those still waiting are
// cancelled if the list is destroyed.
void Tfm_request_list::beep_four_times()
{
    for (int i = 0; i < beep_count; ++i)
        QTimer::singleShot(i * beep_gap_ms, this, [] { play_beep(6); });
}

void Tfm_request_list::Timer1Timer()
{
    get_request_list(true);
}

void Tfm_request_list::timer_time_reqTimer()
{
    lbl_time->setText(QTime::currentTime().toString("hh:mm"));
}

void Tfm_request_list::DBLookupComboBox1CloseUp()
{
    get_request_list(false);
}

void Tfm_request_list::DateTimePicker1CloseUp()
{
    get_request_list(false);
}

// The timer is stopped so the list does not reload behind the editor, and starting it again gives
// a full minute until the next tick. The list is refreshed however the editor was closed.
void Tfm_request_list::pnl_new_reqClick()
{
    Timer1->stop();
    show_request_form(0);
    get_request_list(true);
    Timer1->start();
}

void Tfm_request_list::pnl_show_reqClick()
{
    const int row = dbgrd_req->currentIndex().row();
    if (row < 0 || row >= model->rows().size())
        return;
    // The id is passed by value, so a reload of the model while the editor is open does not affect
    // it.
    show_request_form(model->rows()[row].id);
    get_request_list(true);
}

// Marks the request as deleted through a status change and removes no row itself. Only a request
// whose system status reads "Необработано" qualifies, and the journal is written once the change
// is accepted.
void Tfm_request_list::btn_deleteClick()
{
    const int row = dbgrd_req->currentIndex().row();
    if (row < 0 || row >= model->rows().size())
        return;
    // A copy, not a reference: closing the question below reactivates the list, and changeEvent
    // may then replace the model's rows.
    const RequestList::row request = model->rows()[row];
    if (request.system_status != QStringLiteral("Необработано"))
        return;
    if (!show_message("Пометить на удаление данную заявку?", "dlg"))
        return;
    try {
        TRequestWait popup("Отправка данных...");
        if (!RequestExchange::update_status(request.id, request.order_id, QString(), rs_deleted, false))
            return;
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return;
    }
    write_journal("Изменение статуса заявки №" + QString::number(request.id) + "; Статус: "
                      + request_status_name(rs_deleted),
                  jt_create);
    // The delete button's tag 0 chooses "Обработанные".
    choose_filter(filters[1]);
}

// The outcome and any error share one variable, so exactly one message is shown; an empty text
// means success and becomes "Готово!".
void Tfm_request_list::Button1Click()
{
    QString message;
    try {
        message = RequestList::send_import();
    } catch (const std::exception &error) {
        message = error_text(error);
    }
    show_message(message.isEmpty() ? QStringLiteral("Готово!") : message);
}

void Tfm_request_list::pnl_close_reqClick()
{
    done(mr_close);
}

// The list takes the main window's size when there is one and otherwise keeps its own. Leaving
// through "Выход" ends with mr_close, so the result is false.
bool show_request_list_form()
{
    auto form = std::make_unique<Tfm_request_list>();
    apply_window_mode(form.get());
    if (main_window_view && main_window_view->widget())
        form->resize(main_window_view->widget()->size());
    return show_form_modal(form.get(), false) == mr_ok;
}
