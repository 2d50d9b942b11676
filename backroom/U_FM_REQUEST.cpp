// The request editor: its layout, its modes, the header pickers and the exchanges of "Создать", "Изменить" and
// "Создать счет". The menu pane is U_FM_REQUEST_MENU.
#include "backroom/U_FM_REQUEST.h"

#include "backroom/RequestStatus.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <memory>

// Set by the last statement of the constructor and cleared by the destructor, so the pointer names
// an editor whose pages and buttons exist.
TFM_REQUEST *FM_REQUEST = nullptr;

namespace {

// The two colours are a pair for enable_create: green while "Создать" can be pressed, silver while
// a request is being sent.
const QColor create_green(0x3E, 0x88, 0x3C);
const QColor create_silver(0xC0, 0xC0, 0xC0);

// The parent owns the button, so nothing here deletes it; the object name equals the member name,
// which lets the widget be found by that name.
TBigButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *made = new TBigButton(caption, parent);
    made->setObjectName(name);
    return made;
}

QLineEdit *field(const char *name, QWidget *parent)
{
    auto *made = new QLineEdit(parent);
    made->setObjectName(name);
    return made;
}

// The row chosen among the rows in a picker of their names and ids, -1 when it was left.
int choose_row(const QList<RequestExchange::choice_row> &rows)
{
    // Rows go into the model in list order, so the returned row is also an index into the caller's
    // list. img_apClick relies on this to reach menuid, which the picker does not show. The model
    // lives on the stack and takes the items with it.
    QStandardItemModel model(int(rows.size()), 2);
    model.setHorizontalHeaderLabels({"name", "id"});
    for (int i = 0; i < rows.size(); ++i) {
        model.setItem(i, 0, new QStandardItem(rows[i].name));
        model.setItem(i, 1, new QStandardItem(QString::number(rows[i].id)));
    }
    TDataSetCursor cursor{&model, 0};
    return choose_from_dataset(cursor, "name", "id", "Наименоване", "№") ? cursor.row : -1;
}

// Keeps the interface number for the order screen and gives the caller's back on every path.
class interface_for_order
{
public:
    // The member initialiser runs before the body, so the old number is kept before 3 overwrites
    // it. Copying is deleted because a second destructor would write the kept number back at an
    // unexpected moment.
    interface_for_order() : kept(current_interface) { current_interface = 3; }
    ~interface_for_order() { current_interface = kept; }
    interface_for_order(const interface_for_order &) = delete;
    interface_for_order &operator=(const interface_for_order &) = delete;

private:
    int kept;
};

}

// Builds the pages first, because info_page and content_page create the widgets that the
// connections below use; connecting earlier would read unset pointers.
TFM_REQUEST::TFM_REQUEST(QWidget *parent) : QDialog(parent)
{
    setObjectName("FM_REQUEST");
    setWindowTitle("Заявка");
    // A replaceable function rather than a direct call, so the order step can run with another
    // screen. close_waiter only satisfies the reference parameter; its value is dropped when the
    // lambda returns.
    order_screen = [](int client_id, const QString &client_name, int request_id,
                      const QList<std::pair<int, double>> &lines, const QString &note) {
        bool close_waiter = false;
        return show_sales_form(-1, close_waiter, 0, 0, client_id, request_id, lines, note, client_name);
    };
    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    pages->addTab(info_page(), "Информация");
    pages->addTab(content_page(), "Содержимое");
    btn_create = button("btn_create", "Создать", this);
    btn_update = button("btn_update", "Изменить", this);
    btn_create_order = button("btn_create_order", "Создать счет", this);
    btn_exit = button("btn_exit", "Выход", this);
    btn_create->setColour(create_green);
    auto *bar = new QHBoxLayout;
    for (TBigButton *bottom : {btn_create, btn_update, btn_create_order, btn_exit})
        bar->addWidget(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bar);
    connect(btn_create, &QPushButton::clicked, this, &TFM_REQUEST::btn_createClick);
    connect(btn_update, &QPushButton::clicked, this, &TFM_REQUEST::btn_updateClick);
    connect(btn_create_order, &QPushButton::clicked, this, &TFM_REQUEST::btn_create_orderClick);
    connect(btn_exit, &QPushButton::clicked, this, &TFM_REQUEST::btn_exitClick);
    connect(btn_delete, &QPushButton::clicked, this, &TFM_REQUEST::btn_deleteMouseUp);
    connect(img_client, &QPushButton::clicked, this, &TFM_REQUEST::img_clientClick);
    connect(img_tel, &QPushButton::clicked, this, &TFM_REQUEST::img_telClick);
    connect(Image3, &QPushButton::clicked, this, &TFM_REQUEST::Image3Click);
    connect(img_ap, &QPushButton::clicked, this, &TFM_REQUEST::img_apClick);
    connect(img_status, &QPushButton::clicked, this, &TFM_REQUEST::img_statusClick);
    connect(Image2, &QPushButton::clicked, this, &TFM_REQUEST::Image2Click);
    connect(btn_up_scroll, &QPushButton::clicked, this, &TFM_REQUEST::btn_up_scrollClick);
    connect(btn_down_scroll, &QPushButton::clicked, this, &TFM_REQUEST::btn_down_scrollClick);
    // textEdited fires for typing only, not for setText or clear, so code that empties the search
    // box must reload the menu itself, as img_apClick does.
    connect(edt_search, &QLineEdit::textEdited, this, &TFM_REQUEST::edt_searchChange);
    connect(img_search, &QPushButton::clicked, this, &TFM_REQUEST::edt_searchChange);
    connect(Image4, &QPushButton::clicked, this, &TFM_REQUEST::Image4Click);
    connect(Image8, &QPushButton::clicked, this, &TFM_REQUEST::Image8Click);
    FM_REQUEST = this;
}

// The comparison matters when a later editor has taken over the pointer: destroying the older one
// must not blank the pointer of the newer.
TFM_REQUEST::~TFM_REQUEST()
{
    if (FM_REQUEST == this)
        FM_REQUEST = nullptr;
}

// The page starts without a parent; addTab in the constructor hands it to the tab widget, which
// then owns it and everything on it.
QWidget *TFM_REQUEST::info_page()
{
    auto *page = new QWidget;
    page->setObjectName("tab_info");
    edt_client = field("edt_client", page);
    // Client, point and status are read-only because the header holds their ids. Typed text would
    // change the name on screen but not the id that is sent, so these fields change through their
    // pickers.
    edt_client->setReadOnly(true);
    edt_tel = field("edt_tel", page);
    edt_adr = field("edt_adr", page);
    edt_ap = field("edt_ap", page);
    edt_ap->setReadOnly(true);
    edt_status = field("edt_status", page);
    edt_status->setReadOnly(true);
    edt_note = new QPlainTextEdit(page);
    edt_note->setObjectName("edt_note");
    dtp_date = new QDateTimeEdit(page);
    dtp_date->setObjectName("dtp_date");
    dtp_date->setDisplayFormat("dd.MM.yyyy hh:mm");
    dtp_date->setCalendarPopup(true);
    img_client = button("img_client", "...", page);
    img_tel = button("img_tel", "...", page);
    Image3 = button("Image3", "...", page);
    img_ap = button("img_ap", "...", page);
    img_status = button("img_status", "...", page);
    Image2 = button("Image2", "...", page);
    auto *grid = new QGridLayout(page);
    const QList<std::tuple<QString, QWidget *, TBigButton *>> rows = {
        {"Клиент", edt_client, img_client},   {"Телефон", edt_tel, img_tel},
        {"Адрес", edt_adr, Image3},           {"Торговая точка", edt_ap, img_ap},
        {"Статус", edt_status, img_status},   {"Примечание", edt_note, Image2},
        {"Дата и время", dtp_date, nullptr}};
    // Each tuple becomes one grid row of caption, editor and picker. The date row has a null
    // picker and leaves the third column empty, since QDateTimeEdit brings its own calendar popup.
    for (int row = 0; row < rows.size(); ++row) {
        const auto &[caption, edit, picker] = rows[row];
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(edit, row, 1);
        if (picker)
            grid->addWidget(picker, row, 2);
    }
    // The seven editors take rows 0 to 6; the stretch goes to the empty row 7, which soaks up
    // spare height below them.
    grid->setRowStretch(int(rows.size()), 1);
    return page;
}

QWidget *TFM_REQUEST::content_page()
{
    auto *page = new QWidget;
    page->setObjectName("tab_content");
    // The five columns must keep the order of the values in fill_grid and of the widths in
    // size_grid_columns; a new column has to be added in all three places.
    rgrid = new QTableWidget(0, 5, page);
    rgrid->setObjectName("rgrid");
    rgrid->setHorizontalHeaderLabels({"№", "Наименование", "Кол-во", "Цена", "Сумма"});
    rgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    rgrid->verticalHeader()->hide();
    lbl_total = new QLabel("Сумма: 0", page);
    lbl_total->setObjectName("lbl_total");
    btn_delete = button("btn_delete", "Удалить", page);
    auto *lines = new QVBoxLayout;
    lines->addWidget(rgrid, 1);
    lines->addWidget(lbl_total);
    lines->addWidget(btn_delete);
    edt_search = field("edt_search", page);
    img_search = button("img_search", "Найти", page);
    Image4 = button("Image4", "Клавиатура", page);
    Image8 = button("Image8", "Очистить", page);
    auto *search = new QHBoxLayout;
    search->addWidget(edt_search, 1);
    for (TBigButton *tool : {img_search, Image4, Image8})
        search->addWidget(tool);
    pnl_menu = new QWidget(page);
    pnl_menu->setObjectName("pnl_menu");
    btn_up_scroll = button("btn_up_scroll", "Вверх", page);
    btn_down_scroll = button("btn_down_scroll", "Вниз", page);
    auto *scroll = new QHBoxLayout;
    scroll->addWidget(btn_up_scroll);
    scroll->addWidget(btn_down_scroll);
    auto *menu = new QVBoxLayout;
    menu->addLayout(search);
    menu->addWidget(pnl_menu, 1);
    menu->addLayout(scroll);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(lines, 2);
    layout->addLayout(menu, 3);
    return page;
}

// Assigning a freshly built header drops every id and text at once, so a field added to the type
// later is reset too.
void TFM_REQUEST::free_request_header(request_header_type &header)
{
    header = request_header_type();
}

// Prepares a blank request: only "Создать" is offered, as there is no stored request to change or
// to turn into an order. The empty store is pushed through fill_grid so that the table and the
// total agree with it.
void TFM_REQUEST::init_request_form()
{
    btn_create->show();
    btn_update->hide();
    btn_create_order->hide();
    dtp_date->setDateTime(QDateTime::currentDateTime());
    free_request_header(header);
    item_store.clear();
    fill_grid();
}

// Loads a stored request in two stages: everything is read into a local first, and the header,
// fields and lines are filled once both reads have succeeded. A failure therefore leaves an empty
// header and an empty table, not half a request.
bool TFM_REQUEST::init_request_form_show(int request_id)
{
    free_request_header(header);
    btn_create->hide();
    btn_update->show();
    btn_create_order->show();
    item_store.clear();
    fill_grid();
    request_read read;
    try {
        // The popup lives inside the try block, so it is gone before the handler shows its
        // message.
        TRequestWait popup("Получение данных...");
        if (!RequestExchange::get(request_id, read))
            return false;
        // The point's menu, so that lines added here take that point's prices.
        read.header.menu_id = RequestExchange::point_menu_id(read.header.ap_id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
    header = read.header;
    edt_client->setText(read.client_name);
    edt_ap->setText(read.ap_name);
    edt_status->setText(read.status_name);
    edt_tel->setText(header.tel);
    edt_adr->setText(header.adress);
    edt_note->setPlainText(read.note_shown);
    // An unreadable date leaves the picker at the value it already has instead of passing an
    // invalid one to it.
    if (read.dt.isValid())
        dtp_date->setDateTime(read.dt);
    item_store = read.items;
    fill_grid();
    // The foreign-point test comes first and wins. With point_id 3, a processed request of point 7
    // gets its status locked as well, while a processed one of point 3 keeps the status picker and
    // "Изменить".
    if (header.ap_id != point_id) {
        restrict_view(false);
        btn_update->hide();
        btn_create->hide();
        btn_create_order->hide();
    } else if (header.status == rs_processed) {
        restrict_view(true);
    }
    // A request already turned into an order is never turned into a second one.
    if (header.status != rs_unprocessed)
        btn_create_order->hide();
    return true;
}

// This only ever disables the listed controls, apart from the status pair, which follows
// keep_status. Nothing turns them back on, which works because show_request_form builds a new
// editor for each request.
void TFM_REQUEST::restrict_view(bool keep_status)
{
    for (QWidget *control : std::initializer_list<QWidget *>{img_client, img_ap, img_tel, Image2, btn_delete,
                                                             edt_client, edt_ap, edt_tel, edt_adr, edt_note,
                                                             dtp_date})
        control->setEnabled(false);
    img_status->setEnabled(keep_status);
    edt_status->setEnabled(keep_status);
}

void TFM_REQUEST::FormShow()
{
    apply_window_mode(this);
}

// The zero timer queues FormResize behind the events already pending. Having this object as
// receiver cancels the call if the editor is destroyed first.
void TFM_REQUEST::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the shown window has its size.
    QTimer::singleShot(0, this, &TFM_REQUEST::FormResize);
}

void TFM_REQUEST::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Rebuilds the table from item_store, so it must run after every change to the store. Table row
// and store index stay equal, and btn_deleteMouseUp depends on that. Setting the row count first
// drops surplus rows, and setItem deletes the item it replaces.
void TFM_REQUEST::fill_grid()
{
    rgrid->setRowCount(int(item_store.size()));
    for (int row = 0; row < item_store.size(); ++row) {
        const request_item &item = item_store[row];
        const QStringList values = {QString::number(item.num), item.name, amount_text(item.quantity),
                                    amount_text(item.price), amount_text(item.sum)};
        for (int column = 0; column < values.size(); ++column)
            rgrid->setItem(row, column, new QTableWidgetItem(values[column]));
    }
    calc_sum();
}

void TFM_REQUEST::size_grid_columns()
{
    // Width 0 marks the name column, which takes what is left. The others add up to 228, so a
    // viewport of 600 gives 600 - 228 - 5 = 367, while one of 250 would give 17 and is raised to
    // 40.
    const QList<int> widths = {40, 0, 60, 64, 64};
    int fixed = 0;
    for (int column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            rgrid->setColumnWidth(column, widths[column]);
        fixed += widths[column];
    }
    rgrid->setColumnWidth(1, std::max(40, rgrid->viewport()->width() - fixed - 5));
}

// Adds the stored sum of each line and does not multiply price by quantity again, so whoever
// changes a quantity must update item.sum before calling this.
void TFM_REQUEST::calc_sum()
{
    double total = 0;
    for (const request_item &item : item_store)
        total += item.sum;
    lbl_total->setText("Сумма: " + amount_text(total));
}

void TFM_REQUEST::reindex()
{
    for (int i = 0; i < item_store.size(); ++i)
        item_store[i].num = i + 1;
}

void TFM_REQUEST::btn_deleteMouseUp()
{
    const int row = rgrid->currentRow();
    // currentRow is -1 when no cell is current, and the upper bound keeps the index inside the
    // store.
    if (row < 0 || row >= item_store.size())
        return;
    // A line marked old belongs to the stored request and stays; lines added in this session can
    // be removed.
    if (item_store[row].old == 1) {
        show_message("Нельзя удалить сохраненный элемент!");
        return;
    }
    item_store.removeAt(row);
    reindex();
    fill_grid();
    // Keeps the cursor in place, or moves it to the new last line. Deleting row 2 of three leaves
    // two lines, and min(2, 1) selects row 1.
    if (!item_store.isEmpty())
        rgrid->setCurrentCell(std::min(row, int(item_store.size()) - 1), 0);
}

// All results funnel into the same assignments below. Without a chosen client, or after an error,
// contact is still blank and the id is 0, so the old client is cleared along with the phone and
// address, and missing_field then asks for a client.
void TFM_REQUEST::img_clientClick()
{
    client_struct client;
    discount_struct discount;
    RequestExchange::client_contact contact;
    try {
        // The slot is tested before the call because invoking an empty function object would
        // throw.
        if (select_client_slot && select_client_slot(0, QString(), client, discount) && client.client_id > 0)
            contact = RequestExchange::client(client.client_id);
        else
            client.client_id = 0;
    } catch (const std::exception &error) {
        show_message(error_text(error));
        client.client_id = 0;
    }
    header.client_id = client.client_id;
    header.tel = contact.phone;
    header.adress = contact.address;
    edt_client->setText(contact.name);
    edt_tel->setText(contact.phone);
    edt_adr->setText(contact.address);
}

// A cancelled keyboard changes nothing. Otherwise the field and the header are set together, and
// take_texts reads the field again on saving, so later typing wins.
void TFM_REQUEST::img_telClick()
{
    const key_board_answer answer = key_board_input(edt_tel->text(), false, "Введите телефон", false);
    if (answer.cancelled)
        return;
    edt_tel->setText(answer.text);
    header.tel = answer.text;
}

void TFM_REQUEST::Image3Click()
{
    const QString text = get_virtual_board_text();
    edt_adr->setText(text);
    header.adress = text;
}

// The header holds the raw text only until take_texts replaces it with the cleaned form.
void TFM_REQUEST::Image2Click()
{
    const QString text = get_virtual_board_text();
    edt_note->setPlainText(text);
    header.note = text;
}

// The point determines the menu, so a new choice stores both ids and then reloads the menu from
// its root, parent 0 with no search text. Leaving the picker or failing to read the points returns
// before that reload. Lines already chosen stay as they are.
void TFM_REQUEST::img_apClick()
{
    try {
        const QList<RequestExchange::choice_row> rows = RequestExchange::points();
        const int row = choose_row(rows);
        if (row < 0)
            return;
        header.ap_id = rows[row].id;
        header.menu_id = rows[row].menuid;
        edt_ap->setText(rows[row].name);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return;
    }
    edt_search->clear();
    menu_sql_r(0, QString());
    construct_menu_r();
}

void TFM_REQUEST::img_statusClick()
{
    try {
        const QList<RequestExchange::choice_row> rows = RequestExchange::statuses();
        const int row = choose_row(rows);
        if (row < 0)
            return;
        // status_id is the chosen row of the status list. It is separate from header.status, which
        // is compared with the rs_ values and decides whether an order may be made.
        header.status_id = rows[row].id;
        edt_status->setText(rows[row].name);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// Must run before missing_field and before the fields are posted, because both work from the
// header and not from the widgets. The cleaned text is put back on screen so the user sees what is
// sent.
void TFM_REQUEST::take_texts()
{
    header.tel = RequestExchange::clean_phone(edt_tel->text());
    header.adress = RequestExchange::clean_address(edt_adr->text());
    header.note = RequestExchange::clean_note(edt_note->toPlainText());
    edt_tel->setText(header.tel);
    edt_adr->setText(header.adress);
    // The replace works on a copy, so the header keeps its "<br>" marks: "a<br>b" is sent as it
    // stands and shown on two lines.
    edt_note->setPlainText(QString(header.note).replace("<br>", "\n"));
}

// Returns at the first failure, so the user sees one message at a time, in this order. Creating
// passes true, which tests the date and skips the status; updating passes false, which does the
// reverse, so a stored request with a past date can still be changed.
QString TFM_REQUEST::missing_field(bool check_date) const
{
    if (item_store.isEmpty())
        return "Выберите элементы!";
    // Compares calendar days: yesterday is refused and today passes.
    if (check_date && dtp_date->date() < QDate::currentDate())
        return "Нельзя указать прошедшие дату/время!";
    if (header.client_id <= 0)
        return "Выберите клиента!";
    if (header.tel.trimmed().isEmpty())
        return "Введите  телефон!";
    if (header.adress.trimmed().isEmpty())
        return "Введите  адрес!";
    if (header.ap_id <= 0)
        return "Выберите торговую точку!";
    if (header.note.trimmed().isEmpty())
        return "Введите  примечание!";
    if (!check_date && header.status_id <= 0)
        return "Выберите статус!";
    return QString();
}

// A disabled button emits no click, so the same request cannot be sent twice while the first
// exchange is running.
void TFM_REQUEST::enable_create(bool enabled)
{
    btn_create->setEnabled(enabled);
    btn_create->setColour(enabled ? create_green : create_silver);
}

// Shows the refusal itself, using the server's answer or a general text when that is empty, so the
// caller adds no message on false. Exceptions pass through to btn_createClick.
bool TFM_REQUEST::create_request()
{
    const QString answer = RequestExchange::post(
        RequestExchange::add_fields(header, item_store, dtp_date->dateTime(), current_emp_id, point_id));
    QString number;
    if (!RequestExchange::answer_ok(answer, number)) {
        show_message(answer.isEmpty() ? QStringLiteral("Заявка не создана!") : answer);
        return false;
    }
    // Written after answer_ok has accepted the answer, because that call also fills in the number
    // used here.
    write_journal("Создание заявки №" + number + "; Клиент: " + edt_client->text() + "; Торговая точка: "
                      + edt_ap->text() + "; Статус:Необработанные",
                  jt_create);
    return true;
}

bool TFM_REQUEST::update_request()
{
    // Declared before the exchange so that it stays up until the function returns, by whichever
    // path.
    TRequestWait popup("Отправка данных...");
    const QString answer =
        RequestExchange::post(RequestExchange::update_fields(header, item_store, dtp_date->dateTime()));
    QString number;
    if (!RequestExchange::answer_ok(answer, number))
        return false;
    write_journal("Изменение заявки № " + number + "; Клиент: " + edt_client->text() + "; Торговая точка: "
                      + edt_ap->text() + "; Статус:Необработанные",
                  jt_create);
    return true;
}

// Success closes the dialog and returns with the button still disabled. A refusal and an exception
// both fall through to the last line, which enables it again for another try.
void TFM_REQUEST::btn_createClick()
{
    take_texts();
    const QString missing = missing_field(true);
    if (!missing.isEmpty()) {
        show_message(missing);
        return;
    }
    enable_create(false);
    try {
        if (create_request()) {
            done(mr_ok);
            return;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    enable_create(true);
}

// The editor stays open unless the update was accepted, so what was typed is not lost.
void TFM_REQUEST::btn_updateClick()
{
    take_texts();
    const QString missing = missing_field(false);
    if (!missing.isEmpty()) {
        show_message(missing);
        return;
    }
    try {
        if (update_request())
            done(mr_ok);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// The header takes the new status, and the dialog closes with OK, only when advance_request
// succeeds; otherwise the editor remains open with its old status.
bool TFM_REQUEST::update_request_status(int order_id, const QString &idlink, int status)
{
    if (!advance_request(header.request_id, order_id, idlink, status))
        return false;
    header.status = status;
    done(mr_ok);
    return true;
}

// Turns the request into an order in a fixed sequence: check, open the order screen, link, then
// move the status. An exception at any step skips those after it, so the status does not move to
// processed when linking throws.
void TFM_REQUEST::btn_create_orderClick()
{
    try {
        if (header.status != rs_unprocessed) {
            show_message("Заявка уже обработана!");
            return;
        }
        // header.status dates from when the editor was opened; this asks about an order by request
        // id at the moment of the press.
        if (RequestExchange::request_has_order(header.request_id)) {
            show_message("По заявке уже создан счет!");
            return;
        }
        // Only item ids and quantities are handed over, not the editor's prices. They come from
        // item_store as it is now, including lines not yet saved.
        QList<std::pair<int, double>> lines;
        for (const request_item &item : item_store)
            lines.append({item.itemid, item.quantity});
        const QString note = edt_tel->text() + "\r\n" + edt_adr->text() + "\r\n" + edt_note->toPlainText();
        int order_id = 0;
        {
            // The inner block ends the guard right after the order screen closes, so the messages
            // and exchanges below run under the caller's interface number.
            interface_for_order order_interface;
            order_id = order_screen(header.client_id, edt_client->text(), header.request_id, lines, note);
        }
        if (order_id <= 0) {
            show_message("Не удалось создать счет на основании заявки!");
            return;
        }
        RequestExchange::link_order(order_id, header.request_id);
        update_request_status(order_id, RequestExchange::order_idlink(order_id), rs_processed);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_REQUEST::btn_exitClick()
{
    done(mr_close);
}

// The unique_ptr destroys the editor on every return, which also resets FM_REQUEST. A request that
// cannot be loaded returns false before exec, so no empty editor appears.
bool show_request_form(int request_id)
{
    auto form = std::make_unique<TFM_REQUEST>();
    form->FormShow();
    if (request_id == 0) {
        form->init_request_form();
    } else if (!form->init_request_form_show(request_id)) {
        return false;
    }
    return form->exec() == mr_ok;
}

void clear_request_menu()
{
    // The check makes the call a no-op when the order screen was opened without a request editor.
    if (FM_REQUEST)
        FM_REQUEST->clear_menu_r();
}
