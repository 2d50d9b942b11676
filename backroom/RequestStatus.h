#pragma once

#include <QString>

// The wait popup with its text while it lives, closed on every path out.
class TRequestWait
{
public:
    explicit TRequestWait(const QString &text);
    ~TRequestWait();
    TRequestWait(const TRequestWait &) = delete;
    TRequestWait &operator=(const TRequestWait &) = delete;
};

// The names of the request system statuses as the journal and the list show them: "Необработанные",
// "Обработанные", "Распечатанные", "Оплаченные", "Удаленные"; empty for another value.
QString request_status_name(int status);

// Sends the request's new system status for the local order: on success a journal line and the local mirror in
// df_request.closed (whose failure only goes to the screen log); every error is shown. True when the back office
// took it.
bool advance_request(int request_id, int order_id, const QString &idlink, int status);

// Advances the delivery request of a local order, when it has one, to the status. It runs on the main thread when
// no transaction is open there: a worker's call is handed over and the worker goes on, a call inside a main
// transaction is sent once that commits and dropped when it rolls back.
void set_request_status_order(int orderid, int rid);
