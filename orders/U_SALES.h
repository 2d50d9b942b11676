#pragma once

#include <QString>
#include <QVector>

#include <functional>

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
