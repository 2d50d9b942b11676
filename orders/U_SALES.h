#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

// The order screen's unit: the records of an order in memory and the totals calculator over them.

// One pay type's share of a split payment.
struct pay_type_sum
{
    int id_pay = 0;        // s_types_of_payment id
    double sum_pay = 0;    // amount paid with this pay type
    double cash_pay = 0;   // stored with the payment as t_order_price_type.sum_client
};
using arr_pay_type = QVector<pay_type_sum>;

// The header of one order.
struct order_header_struct
{
    int id = 0;
    int parent_id = 0;
    int change_id = 0;
    int employee_id = 0;
    int payment_id = 0;
    int discount_id = 0;
    int type_price_id = 0;
    int use_position_discount = 0;
    int use_sum_discount = 0;
    double sum_value = 0;
    int use_certificates = 0;
    int certificate_id = 0;
    double certificate_sum = 0;
    int t_certificate_id = 0;
    int client_id = 0;
    int object_id = 0;
    int guest_count = 0;
    int printed = 0;
    int closed = 0;
    int service_percent = 0;
    int discount_percent = 0;
    int old_discount = 0;   // -1 after a client change, -2 after a manual line percent
    int old_service = 0;
    double service_sum = 0;
    double discount_sum = 0;
    double total_sum = 0;
    double sum_from_client = 0;
    int idap = 0;
    int wpid = 0;
    QString note;
    int gift_count = 0;
    arr_pay_type payTypes;
};

// One part of a combo line or one material of a service line.
struct complex_array
{
    int pos_id = 0;
    int item_id = 0;
    int parent_id = 0;
    int division_id = 0;
    int printed = 0;
    QString item_name;
    QString prot_item_name;
    double count = 0;
    double price = 0;
    double sum = 0;
    int new_service = 0;
    int service_percent = 0;
    double service_sum = 0;
    int new_discount = 0;
    int discount_percent = 0;
    double discount_sum = 0;
    double sale_sum = 0;
    int status = 0;
    int weight = 0;
    QString note;
    int complex = 0;
    int group_id = 0;
    int measure_id = 0;
};
using complex_array_type = QVector<complex_array>;

// One line of an order.
struct order_table_struct
{
    int pos_id = 0;
    int item_id = 0;
    int parent_id = 0;
    int parent_itemid_combo = 0;
    int division_id = 0;
    int printed = 0;
    QString item_name;
    QString prot_item_name;
    double count = 0;
    double price = 0;
    double sum = 0;
    int new_service = 0;
    int service_percent = 0;
    double service_sum = 0;
    int new_discount = 0;
    int discount_percent = 0;
    double discount_sum = 0;
    int old_discount = 0;
    int old_service = 0;
    double sale_sum = 0;
    int status = 0;        // 0 not yet in t_order, 1 saved
    int temp = 0;          // 1 loaded from t_order_temp
    int temp_status = 0;   // 0 new since the last deferred save, 1 from t_order_temp, -1 from t_order
    int weight = 0;
    QString note;
    int complex = 0;
    int certificate_id = 0;
    complex_array_type complex_array;
    int source_return_table_pos_id = 0;
    int gift_level_id = 0;
    double remain_count = 0;
    int isservice = 0;
    int tarif_id = 0;
    int object_id = 0;
    int measure_id = 0;
    int coocked = 0;
};
using order_table_type = QVector<order_table_struct>;

// --- Totals calculator --------------------------------------------------------------------------------------------
// Money is rounded in 64-bit doubles with ties to the even cent; a fixed-sum discount is shared out in whole currency
// units with the remainder on the last line. This unit is built without contracted multiply-adds, so every product
// is rounded on its own.

// The per-item percents of the order's discount card for an item: true with both percents when a row exists.
using item_discount_lookup = std::function<bool(int item_id, int &service_percent, int &discount_percent,
                                                const order_header_struct &header)>;
bool get_item_discount_service(int item_id, int &service_percent, int &discount_percent,
                               const order_header_struct &header);

// Set by the order screen while it is open: shows the screen's own header total on its total label.
extern std::function<void()> order_total_label_hook;

// x rounded to cents on the double product x * 100 (8.345 gives 8.35, unlike round_to_cents).
double cents(double x);
// Whole currency units: round(x * 10) divided by 10 toward zero (12.94 gives 12, 12.96 gives 13).
double whole_units(double x);

double sum_of_lines(const order_table_type &table);
double sum_of_parts(const complex_array_type &parts);
double sum_discount_remainder(const order_table_type &table, const order_header_struct &header, double coefficient);
double parts_sum_discount_remainder(const complex_array_type &parts, const order_header_struct &header,
                                    double coefficient);
void calc_order_line(order_table_struct &line, const order_header_struct &header, int index, double total_before,
                     double remainder, int count_of_lines, double coefficient, const item_discount_lookup &lookup);
void calc_order_part(complex_array &part, const order_header_struct &header, int index, int parent_item_id,
                     double total_before, double remainder, int count_of_parts, double coefficient,
                     const item_discount_lookup &lookup);
void recalc_parts(const order_header_struct &header, complex_array_type &parts, int parent_item_id,
                  const item_discount_lookup &lookup);

// Every line's sum, discount, service and sale sum and the header's three totals, in place. show_total refreshes
// the order screen's total label.
void recalc_order(order_header_struct &header, order_table_type &table, bool show_total,
                  const item_discount_lookup &lookup = get_item_discount_service);

// --- Order note ---------------------------------------------------------------------------------------------------

// The order's note in the note editor "Комментарий к счету": true and the memo's text in header.note after
// "Добавить"; false and the note as it was after "Отмена".
bool edit_order_note(order_header_struct &header);

// --- Menu store, menu query and item prices -----------------------------------------------------------------------
// The point's menu comes from its own menu (t_menu_items of point_menu_id) or, for a point without a menu, from the
// goods of s_items marked for the menu. Statements run on the main connection; a failing one is written to the
// screen log and leaves what it would have changed as it was.

// One entry of the menu: a group, an item, "Все" (pos_id 0) or a group of the path (division_id -1).
struct menu_struct
{
    int pos_id = 0;          // t_menu_items.id, or s_items.id for a point without a menu
    int item_id = 0;
    int in_stop_list = 0;
    QString name;
    double price = 0;        // the time-of-day price when one is in force
    int isgroup = 0;
    int division_id = 0;     // the kitchen subdivision; -1 marks a group of the path
    int weight = 0;
    int complex = 0;
    int certificate = 0;
    int certificate_id = 0;  // s_certificates.id of a certificate item
    double remain_count = 0; // stock in the point's warehouse
    int isservice = 0;
    int has_specification = 0;
    int measure_id = 0;
};
using menu_store_type = QVector<menu_struct>;

// A statement with its values, one for each placeholder in order.
struct bound_statement
{
    QString sql;
    QVariantList binds;
};

// The groups from the top-most one down to group_id, one row each with the columns parentid, pos_id, item_id,
// isgroup, item_name, price, division_id, weight, complex and certificate (0); an empty statement for a group of 0
// or less, or when the path cannot be read.
bound_statement menu_path_sql(int group_id);

// Name, service mark, subdivision, item, base price and weight of a line from the item's first menu position; with
// none the name "НОМЕНКЛАТУРА НЕ НАЙДЕНА!" and zeros.
void get_menu_item(int item_id, order_table_struct &line);
bool item_in_stop_list(int item_id);

// The item's price of the type in force now (the latest dated not after now), default_price when it has none.
double get_price_of_type(int item_id, int price_type_id, double default_price);
// Every entry takes its item's price of the type, or its own position's price when the item has none of the type.
void apply_price_type_to_menu(menu_store_type &store, int price_type_id);
// The unsaved lines that are no combo and carry no unit of measure take their menu price, then their item's price
// of the type. A line whose position is not on the menu is priced by its item's first position, and keeps its price
// when the item is not on the menu at all.
void apply_price_type_to_lines(order_table_type &table, int price_type_id);

// A unit of measure an item is sold in: an s_shtrih row of the item without a barcode.
struct item_unit
{
    int id = 0;
    QString item_name;
    QString measure_name;
    double price = 0;
    int mid = 0;
};

// A row found by a barcode or a code.
struct scanned_row
{
    int pos_id = 0;
    int item_id = 0;
    QString item_name;
    double price = 0;        // the base price
    int division_id = 0;
    int weight = 0;
    int complex = 0;
    int isservice = 0;
    bool in_stop_list = false;
    double rq = 0;           // stock in the point's warehouse
};

// What the order screen's menu area asks of the database: a level or a search, the stock and the position prices.
// The screen owns one and tells it the view and the search type chosen.
class TSalesMenu
{
public:
    // menuType: 0 the button view (always searched by name and article), 1 the list view.
    void set_view(int menu_type) { view = menu_type; }
    // The item of rgSearchType: 0 name, 1 barcode, 2 PLU code, 3 item code, 4 article.
    void set_search_type(int search_type_item) { search_type = search_type_item; }
    // The group whose level was loaded last.
    int cur_parent_id() const { return parent; }

    // Replaces temp_array with the level of parent_id ("Все" and the path first when it is not the top), or with at
    // most 60 entries of the whole menu matching item_name; now_page_p becomes 1 for entries and 0 for none,
    // first_no_p 0. False when the level's statement failed: temp_array then holds "Все" and the path only.
    bool menu_sql(menu_store_type &temp_array, int parent_id, int &first_no_p, int &now_page_p,
                  const QString &item_name);
    // Stock of the item in the point's warehouse; 0 without a warehouse, without a row and on a failure.
    double get_remain_count(int item_id);
    // The base price of a menu position with the time-of-day price in force; 0 when there is no such position.
    double get_item_price(int item_id, int pos_id);
    // The item's units of measure; none on a failure (written to the screen log).
    QVector<item_unit> get_item_specifications(int item_id);
    // The item's prices of every price type, each with the type's name; none on a failure.
    QVector<std::pair<QString, double>> item_price_types(int item_id);
    // The notes of the item, of its group and of every item (itemid 0 or -2), as id and name.
    QVector<std::pair<int, QString>> line_notes(int item_id);
    // The goods whose main or extra barcode is the text; none on a failure.
    QVector<scanned_row> rows_by_barcode(const QString &barcode);
    // The goods of that item code (idout), or with by_plu of that PLU taken to the nearest whole number.
    QVector<scanned_row> rows_by_code(qlonglong code, bool by_plu);

private:
    int view = 0;
    int search_type = 0;
    int parent = 0;
};

// --- Loading an order ---------------------------------------------------------------------------------------------

// The header texts of a loaded order as the order screen shows them.
struct order_header_labels
{
    QString order_info;   // "Счет №" idout " от " creation time; also the screen's inf_str
    QString employee;
    QString client;
    QString table;        // "Нет" without a table
    QString discount;     // stored percent + "%"
    QString service;
    QString guest_count;
    QString total;
};

// Set by the order screen while it is open: shows the texts of an order loaded with show true.
extern std::function<void(const order_header_labels &)> order_header_labels_hook;

// Reads the order's header (temp not empty: d_order_temp) with the discount in force; false and the header as it
// was when there is no such row. Database errors other than the note's raise.
bool load_order_header(int order_id, order_header_struct &header, const QString &temp, bool show);
// The order's lines (temp not empty: t_order_temp), stored rows of one line merged; database errors raise.
void load_order_table(int order_id, const QString &temp, order_table_type &table);

// --- Clients and discount cards, as the order screen applies them ---------------------------------------------------

// The client last chosen on the order screen.
struct client_struct
{
    int client_id = 0;      // 0: no client
    QString client_name;    // "(points) " before the name when the client holds loyalty points
    int isgroup = 0;
    int parent_id = 0;      // the client's folder
    int price_type_id = 0;  // 0: the point's selling price type
    QString adress;
    QString phone;
};

// The discount card last chosen on the order screen.
struct discount_struct
{
    int discount_id = 0;   // 0: no card
    QString name;
    int percentvalue = 0;
    int usediscountsincafe = 0;
    int usediscountsinfastfood = 0;
    int useserviceincafe = 0;
    int servicepercent = 0;   // -1: the point's default
    int useserviceinfastfood = 0;
    int usePositionDiscount = 0;
    int usecertificates = 0;
    int certificateid = 0;
    int useCumulativeDiscount = 0;
    int sumForCumulativeDiscount = 0;
    int usesumdiscount = 0;
    int sumvalue = 0;
    double certificate_sum = 0;
    int use_gifts_in_cafe = 0;
    int use_gifts_in_fastfood = 0;
    int use_balance_in_fastfood = 0;
    int use_balance_in_cafe = 0;
};

// --- Order screen -------------------------------------------------------------------------------------------------

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QTimer;
class TBigButton;
class TSmartMessage;

// The order screen: header fields and buttons over the order grid, the line buttons below it and the menu on the
// right. One exists at a time (FM_SALES while it is shown). Its behaviour is kept in U_SALES_FORM.cpp (components
// and layout), U_SALES_FORM_LIFE.cpp (opening, modes, exit, events, timers) and U_SALES_FORM_GRID.cpp (grid,
// header texts and the button layout).
class TFM_SALES : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_SALES(QWidget *parent = nullptr);
    ~TFM_SALES() override;

    // The mode the screen was opened with, changed by close_form to 0 (result 8) or 1 (result 13).
    int Tag = 0;

    order_header_struct order_header;
    order_table_type order_table;
    order_table_type before_refuse;
    menu_store_type menu_store;
    menu_store_type proto_menu_store;
    bool was_modyfied_h = false;
    bool was_modyfied_t = false;
    int on_request = 0;
    // The delivery request's client id and the name the request gives, shown while this workstation's client list
    // lacks that client (the first synchronisation brings the requests, the clients come with the next).
    std::pair<int, QString> request_client;
    bool is_bot = false;
    int cur_parent_id = 0;
    QString inf_str;
    int resize_count = 0;
    int rec_chat_sales = 0;
    int first_no = 0;
    int last_no = 0;
    int step_menu = 0;
    int total_page = 0;
    int now_page = 0;

    TSalesMenu &menu() { return sales_menu; }

    // --- Life cycle ---------------------------------------------------------------------------------------------
    void nil_header_body();
    bool init_form(bool repaint_menu, bool from_design_object);
    // lines: the request's rows, each an item id and a quantity; client_name: the client as the request names it.
    bool init_form_request(int client_id, int request_id, const QList<std::pair<int, double>> &lines,
                           const QString &note, const QString &client_name = QString());
    bool init_form_show(int order_id, int mode, const QString &temp);
    void close_form(int result);
    void disable_btn();
    void enable_btn();
    void focus_barcode_field();

    // --- Display ------------------------------------------------------------------------------------------------
    void repaint_header();
    void fill_grid_header();
    void fill_order_grid();
    void show_btns();

    // --- Line editing, refusal, header controls and the warehouse request (U_SALES_FORM_EDIT, _REFUSE, _HEADER,
    // _REQUEST.cpp) ---------------------------------------------------------------------------------------------
    client_struct client;
    discount_struct discount;
    // A new line of the same goods as line (item, subdivision, names, note, unit, price) and that count, every other
    // field empty.
    static order_table_struct same_goods(const order_table_struct &line, double count);
    // Clears the manual line percents, so that an order-wide percent applies by the calculator's rule; true.
    bool reset_manual_discount_service();
    // Removes line index (journal, suspicious action 7) and recalculates; an index past the last line does nothing.
    void delete_from_order_store(int index);
    // Refuses (part of) the saved line pos_item_id: a negative line written with the header in one transaction,
    // the refusal ticket, the journal and the reload; a failure changes nothing.
    void refuse(int pos_item_id);
    // Applies the client of that id, or of that card code, or the one chosen from the list, with its card.
    void get_client(int client_id, const QString &client_bar_code);
    // Posts the order as a warehouse request; true when the back office accepted it (the document is then printed).
    bool create_doc_request();

public slots:
    void btn_change_quantityClick();
    void btn_change_priceClick();
    void btn_repeatMouseUp();
    void btn_deleteClick();
    void btn_deleteMouseUp() { btn_deleteClick(); }
    void btn_manual_discountClick();
    void btn_manual_serviceClick();
    void btn_clientClick();
    void edt_clientClick();
    void btn_tableClick();
    void btn_guest_countClick();
    void btn_discountClick();
    void btn_serviceClick();
    void btn_employeeClick();
    void btn_order_noteClick();
    void btn_giftClick();
    void btn_journalClick();
    void btn_chat_saleClick();
    void btn_requestClick();

public:
    // --- Menu area (U_SALES_FORM_MENU.cpp) ----------------------------------------------------------------------
    // Makes the buttons that fit div_menu (once for every page), the page step and the counters, then draws.
    void initBlockMenu();
    // Draws the page first_no..last_no of menu_store on the buttons.
    bool construct_menu();
    void construct_menu_list();
    void colour_menu_list();
    // The menu buttons made by the last initBlockMenu, in order of creation.
    const QVector<TBigButton *> &menu_buttons() const { return menu_button_list; }

    // --- Picking (U_SALES_FORM_PICK.cpp) ------------------------------------------------------------------------
    // Opens the group or picks the item of menu_store[index].
    void menuClick(int index);
    // The quantity of the item over every line of the order, refusals included.
    double get_remain_count_in_order_table(int item_id) const;
    void add_to_order_table(int id, double count, const complex_array_type &complex_p, double price,
                            int t_certificate_id, int measure_id, const QString &measure_name);
    // --- Barcodes (U_SALES_FORM_SCAN.cpp) ----------------------------------------------------------------------
    // Looks the barcode ("barcode") or item code ("code") up and adds what is found; 1 when a row was found.
    int item_bar_code(const QString &bar_code, const QString &type_);
    void add_scanned_item(const scanned_row &row, bool weighed, const QString &quantity_text);
    // The global catalogue for a barcode not found; a created item shows on the menu reloaded.
    void search_global_barcode(const QString &barcode);
    // A note from the list for line index of table: removed, added after the line's own, or left.
    void choose_line_note(int index, order_table_type &table);

    // --- Saving (U_SALES_FORM_SAVE.cpp) -------------------------------------------------------------------------
    // print 0 saves the order, print 1 saves it and marks it printed with its kitchen ticket and bill, in one
    // transaction: true when committed, and print 0 also when there was nothing to save. A failing step leaves the
    // header as it was and commits nothing; a failure to start or commit raises.
    bool save_order_of_btn(int print);
    // Every line not yet saved (status 0) is marked saved.
    static void set_old_flag(order_table_type &lines);

    // --- Deferred orders on tabs (U_SALES_FORM_TABS.cpp) --------------------------------------------------------
    // Saves the order as a deferred one: its d_order_temp id, 0 when nothing was saved.
    int save_order_to_temp();
    void restoreTempOrders();
    void add_new_tab(int temp_order_id, bool use_init_form);
    void add_new_tab_plus();
    // Deletes the deferred order with its lines in a transaction of its own; a failure only goes to the screen log.
    void Delete_temp_order(int order_id);
    // Deletes the deferred order's stored lines of the item (a line deleted from a restored order).
    void Delete_item_row(int temp_order_id, int item_id);
    // The deferred order of the active tab; 0 for a new order, the "+" tab or no tabs.
    int deferred_tab_id() const;
    // A new order after the active one was paid or given as gifts: with more than two tabs the active tab goes and
    // the one before the last is entered, otherwise the active tab is captioned for a new order.
    void next_order_on_tabs();
    // Leaving the tab at index: the order goes to the deferred tables and the tab is captioned after it; false when
    // it had to be saved and was not, so that the tab stays with its order.
    bool div_tabChanging(int index);
    // Entering the active tab: a new order, the deferred order it holds, or for "+" a new tab.
    void div_tabChange();

    // --- Paying (U_SALES_FORM_PAY.cpp) --------------------------------------------------------------------------
    // The question listing the lines short of stock, empty when none is: for each line a blank, its quoted name, a
    // comma and a blank, the last comma dropped.
    QString stock_question() const;

public slots:
    // Escape never closes the screen.
    void reject() override;
    void btn_exitClick();
    void btn_backClick();
    void Panel1MouseUp();
    void Panel4MouseUp();
    void btn_more_editsClick();
    void chk_normal_modeClick();
    void imgNoMenuClick();
    void tmr_timeTimer();
    void tmr_clear_displayTimer();
    void tmr_chatTimer();
    void btn_down_scrollMouseUp();
    void btn_up_scrollMouseUp();
    void edt_searchChange();
    void Image2Click();
    void Image8Click();
    void btn_searchClick() { Image8Click(); }
    void MenuButton1Click();
    void gridListMenuDblClickCell(int row, int column);
    void btn_shtrihClick();
    void btn_code_searchClick();
    void btn_printClick();
    void btn_payClick();
    void btn_pay_offClick();
    // Line notes and materials (U_SALES_FORM_NOTE.cpp, U_SALES_FORM_MATERIALS.cpp).
    void btn_noteClick();
    void pnl_manual_noteClick();
    void btn_materialsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build_header();
    void build_body();
    void build_menu_area();
    void build_bottom_buttons();
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text);
    QLineEdit *addField(QWidget *parent, const char *name);
    TBigButton *addButton(QWidget *parent, const char *name, const QString &caption,
                          void (TFM_SALES::*handler)() = nullptr);
    // The header row of a field: label, read-only edit box, picture and its button.
    void addHeaderField(QWidget *row, QLabel *&label, const char *label_name, const QString &caption,
                        QLineEdit *&field, const char *field_name, QLabel *&image, const char *image_name,
                        TBigButton *&button, const char *button_name);

    // The menu panels of the current view (menuType 0 buttons, 1 list) and its switch button highlighted.
    void show_menu_view();
    void apply_mode_restrictions(int mode);
    // Whether an employee may leave an order with lines (interfaces 3, 4, 6, 11 ask can_delete_row); a refusal is
    // shown and the panels come back.
    bool leave_allowed();
    // save_order_of_btn for a handler: what it raises is shown with the handler's name, and the answer is false.
    bool save_reported(int print, const QString &handler);
    // A print after a committed save or payment: a failure goes to the screen log (log_text, the id, with
    // with_error also CR LF and the error) and to the user (shown, with with_error followed by the error); false.
    static bool print_reported(const std::function<void()> &print, int order_id, const QString &log_text,
                               const QString &shown, bool with_error);
    // Closes the active tab on exit (sales and salon interfaces): another tab becomes active, or the screen closes.
    void close_active_tab();
    int tab_tag(int index) const;
    void set_tab(int index, int tag, const QString &caption);
    // Makes the tab active without leaving or entering an order.
    void show_tab(int index);
    void remove_tab(int index);
    // The active tab removed after its order was paid or deleted, the tab before the last made active and entered.
    void drop_active_tab();
    void tab_switched(int index);
    // The payment transaction: save, payment record, sum check, certificates, deposit, fiscal check, commit. True
    // when committed; otherwise the header's id and paid mark are as before, and what the back office or the
    // fiscal register had already settled is said. new_order false pays the stored (printed) order.
    bool pay_in_transaction(bool new_order, double &handed_over);
    void show_change_on_display(double handed_over);
    // After a committed payment in the sales and salon interfaces: prints, gifts and the next order; false when
    // the bill failed, which ends the screen.
    bool after_payment(int order_id);
    void pay_finished();
    bool key_pressed(QKeyEvent *event);
    void move_grid_row(int step);
    void apply_sales_font_quality();
    void place_scroll_panels();
    void show_order_labels(const order_header_labels &labels);
    // The menu is drawn in neither the cashier nor the hall administrator's interface, nor on a printed order of
    // the waiter or the tariff station.
    bool menu_drawn() const;
    void write_page_captions();
    // menu_store just loaded from the first entry: drawn in the current view from its first page.
    void draw_loaded_level();
    void load_menu_level(int parent_id, const QString &search_text);
    // The point's root group loaded and the buttons made afresh for the current size of div_menu.
    void reload_root_menu();
    void menu_button_touched(TBigButton *button);

    // Whether quantity more of the item may be sold with already in the order and have in stock; asks or refuses.
    bool stock_allows(const QString &name, double quantity, double already, double have);
    // The line's price among the card's and the item's price types when the point offers them (fallback_price
    // without a choice to make); false when the chooser was closed.
    bool line_price_chosen(int item_id, double card_price, double fallback_price, double &price);
    // A new unsaved line of the goods with its quantity and price.
    static order_table_struct new_line(int pos_id, int item_id, const QString &name, int division_id, int weight,
                                       double count, double price);
    // Combo parts or materials as a line keeps them: numbered from 0, unprinted, none a combo itself.
    // The row chosen among names under the title, -1 when the chooser was closed.
    static int choose_name(const QStringList &names, const QString &title);
    static complex_array_type parts_of(const complex_array_type &source);
    // After a line was added or changed: totals, grid, the customer display and the line selected.
    void finish_line_change(int row);
    // The selected line a note may be put on, -1 after the refusal was shown.
    int note_line();
    // The line's name with its note in brackets, or its own name without a note.
    static void name_with_note(order_table_struct &line);

    // --- Line editing and header controls ----------------------------------------------------------------------
    // The buttons and edit boxes of line editing, the header and the request connected to their handlers.
    void connect_editing_controls();
    // The header's edit boxes: a touch on the client box asks a card code, on the others gives the focus back.
    void connect_header_fields();
    // The line of the selected grid row, -1 for an order without lines ("Не выбрана позиция!" shown).
    int chosen_line();
    // After a line's value changed: totals, grid, the same row selected and the focus on the barcode field.
    void refresh_line(int row);
    // Whether the line may reach quantity against the stock it was added with; asks or refuses.
    bool line_stock_allows(const order_table_struct &line, double quantity);
    // The manual line discount (discount_kind true) or service.
    void set_manual_percent(bool discount_kind);
    // The order-wide discount (discount_kind true) or service.
    void set_order_percent(bool discount_kind);
    // A whole number from the keypad: none when it is no whole number (the conversion text shown) or when the
    // keypad was cancelled, unless cancel_gives_initial, when the initial number comes back.
    static std::optional<int> typed_whole_number(int initial, const QString &caption, bool cancel_gives_initial);
    // A number from the keypad: none when it was closed or left without a number.
    static std::optional<double> typed_number(const QString &initial, const QString &caption, bool fraction);
    // A suspicious action recorded; a failing look-up goes to the screen log, as the change stands.
    static void record_action(int action, int order_id, int item_id, double order_value);
    // The request button back in its blue, enabled.
    void restore_request_button();

    QVector<TBigButton *> menu_button_list;

    TSalesMenu sales_menu;

    // --- Components -----------------------------------------------------------------------------------------------
    QFrame *div_order_header;
    QLabel *lbl_order_inf;
    QLabel *lbl_time;
    QLabel *lbl_total_sum;
    QLabel *lblPriceType;
    QLabel *lbl_emp_inf;
    QLabel *lbl_client;
    QLineEdit *edt_client;
    QLabel *img_client;
    TBigButton *btn_client;
    QLabel *lbl_table;
    QLineEdit *edt_table;
    QLabel *Image7;
    TBigButton *btn_table;
    QLabel *lbl_guest_count;
    QLineEdit *edt_guest_count;
    QLabel *Image3;
    TBigButton *btn_guest_count;
    QLabel *lbl_discount;
    QLineEdit *edt_discount;
    QLabel *Image5;
    TBigButton *btn_discount;
    QLabel *lbl_service;
    QLineEdit *edt_service;
    QLabel *Image4;
    TBigButton *btn_service;
    QFrame *pnl_employee;
    QLabel *lbl_employee;
    QLineEdit *edt_employee;
    QLabel *Image6;
    TBigButton *btn_employee;
    QLabel *lbl_shtrih;
    QLineEdit *edt_shtrih;
    QLabel *img_barcode;
    TBigButton *btn_shtrih;
    TBigButton *btn_order_note;
    TBigButton *btn_gift;
    TBigButton *btn_journal;
    TBigButton *btn_chat_sale;
    QLabel *btn_chat_sale_badge;
    TBigButton *btn_request;

    QTabWidget *div_tab;
    QFrame *div_order_body;
    QTableWidget *order_grid_top_header;
    QTableWidget *order_grid;
    TBigButton *Panel1;
    TBigButton *Panel4;
    QCheckBox *chk_normal_mode;
    QFrame *div_edit_order_grid;
    TBigButton *btn_change_quantity;
    TBigButton *btn_change_price;
    TBigButton *btn_repeat;
    TBigButton *btn_delete;
    TBigButton *btn_note;
    TBigButton *btn_more_edits;
    QFrame *div_more_edits;
    TBigButton *pnl_manual_note;
    TBigButton *btn_manual_discount;
    TBigButton *btn_manual_service;
    QFrame *div_edit_2;
    TBigButton *btn_materials;
    QLabel *pnlOrderStatus;

    TBigButton *btn_exit;
    TBigButton *btn_back;
    TBigButton *btn_pay;
    TBigButton *btn_pay_off;
    TBigButton *btn_print;

    QFrame *panel_right;
    TBigButton *MenuButton1;
    TBigButton *MenuButton2;
    QFrame *search_panel;
    QLabel *Image1;
    QLabel *Image2;
    QLineEdit *edt_search;
    TBigButton *btn_search;
    QLabel *Image8;
    TBigButton *btn_code_search;
    QFrame *pnl_buttoned_menu;
    TBigButton *btn_up_scroll;
    QLabel *Label_Page;
    QScrollArea *div_menu;
    TBigButton *btn_down_scroll;
    TBigButton *btn_menu_group;
    QFrame *pnl_buttoned_lst;
    QGroupBox *rgSearchType;
    QTableWidget *gridListMenu;
    QFrame *pnlNoMenu;
    TBigButton *imgNoMenu;

    TSmartMessage *smart_message = nullptr;
    // The tab whose order the screen shows: the one left when the user picks another.
    int tab_index_shown = -1;

    QTimer *tmr_time;
    QTimer *tmr_clear_display;
    QTimer *tmr_chat;
};

// The open order screen, nullptr while none exists.
extern TFM_SALES *FM_SALES;

// Opens the order screen: mode 0 a new order, -1 a new order from a delivery request (client, request id, its lines,
// note and the client's name as the request gives it), otherwise the saved order order_id in the caller's interface
// (2 cashier, 3 waiter, 5 hall administrator). Answers the order's id as the screen closed, 0 when it could not be
// prepared, never saved, or another order screen is open.
int show_sales_form(int mode, bool &close_waiter, int order_id = 0, int object_id = 0, int client_id = 0,
                    int request_id = 0, const QList<std::pair<int, double>> &request_lines = {},
                    const QString &note = QString(), const QString &client_name = QString());

// The defaults of a new order's header for the current interface, shift, employee, point and workplace.
void set_order_header_defaults(order_header_struct &header);

// Fills the main window's slot that opens the order screen; called once after the long-lived modules exist.
void register_sales_slots();
