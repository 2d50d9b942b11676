#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Till money in and out and the client deposit top-up: what they read of the point's database and post to the
// back office.

// The parameters of one money operation, compared with the last successful one of the run.
struct till_operation
{
    int employee_id = 0;
    int organisation_id = 0;
    int client_id = 0;
    int cash_id = 0;
    double amount = 0;

    bool operator==(const till_operation &) const = default;
};

// The last successful operation of the run, all 0 until one succeeded.
till_operation &last_till_operation();

// The income and expense articles (s_type_inout) by id; raises on a database error.
QList<std::pair<int, QString>> read_inout_articles();
// The point's organisation and the workplace's cash desk; raise on a database error.
int read_point_organisation();
int read_workplace_cash_id();

// The document's "value" field: every member a JSON string, in the back office's order.
QString cash_document_value(const till_operation &operation, const QString &note, int type_inout);
// Posts the money document ("add" or "take") to the back office and answers its reply, as postQuery gives it.
QString post_cash_document(const QString &type_d, const till_operation &operation, const QString &note,
                           int type_inout);

// True when the client has a discount card; raises on a database error.
bool client_has_discount_card(int client_id);
// The client's name, "НЕ ВЫБРАНО" for none.
QString client_name_or_none(int client_id);
// Posts the top-up to the back office and answers its reply, as postQuery gives it.
QString post_client_deposit(int client_id, const QString &value);

// --- What the features above payment fill at start-up ------------------------------------------------------------

// The fiscal register's cash operation ("in" or "out") of a whole amount, filled with the cashier screen; false when
// it failed (shown). Empty: true, as without a register of its own.
extern std::function<bool(const QString &direction, int amount)> FR_money_slot;
// The client picker of till money (venue): true with the chosen client's id and name. Empty: no client chosen.
extern std::function<bool(int &client_id, QString &client_name)> select_till_client_slot;
// The picker of the full client list (venue): the chosen client's id, 0 for none. Empty: none.
extern std::function<int()> pick_client_id_slot;
