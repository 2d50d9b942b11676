#pragma once

#include "orders/U_SALES.h"
#include "venue/VenueClock.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// What the client picker and the new-client dialog read and write of the downloaded client base. Failures raise
// ESqlFailure.

// One row of the client list; a folder row has isgroup 1.
struct client_row
{
    int client_id = 0;
    int isgroup = 0;
    int parent_id = 0;
    QString client_name;
    QString address;
    QString phone;
    QVariant birthday;
};

// What the list shows: one client (client_id > 0), else a folder with an optional search.
struct client_list_request
{
    int group_id = 0;
    QString filter_type;   // "fio", "card" or "tel"
    QString filter;
    int client_id = 0;
    bool show_in_default = false;   // registry show_client_in_def = "1"
    int default_folder = 0;         // the point's defaultFolderDuringAddClient
};

QList<client_row> list_clients(const QSqlDatabase &con, const client_list_request &request);

// The sums, points and deposit shown beside a client.
struct client_details
{
    double all_sum = 0;      // over every point
    double client_sum = 0;   // over the points of the client's discounts
    double points = 0;
    double deposit = 0;
};

// client_sum is left 0 when its statement fails, since the picker goes on without it.
client_details read_client_details(const QSqlDatabase &con, int client_id, int parent_id);

// d_balance_total.points of the client, 0 without a row.
int client_points(const QSqlDatabase &con, int client_id);

// The price types to choose from: "[Карточка товара]" (id 0) whenever any client has a linked type, then the
// client's own.
QList<QPair<int, QString>> client_price_types(const QSqlDatabase &con, int client_id);

// Whom a discount must be valid for: the client, its folder and the point.
struct discount_holder
{
    int client_id = 0;
    int parent_id = 0;
    int point = 0;
    double client_sum = 0;
};

// The highest cumulative level reached by the client's sum among the discounts valid here, whatever their windows;
// 0 when none.
int cumulative_level(const QSqlDatabase &con, const discount_holder &holder);

// The discounts valid for the holder now, one row each by id: without windows or with one open now, and of the
// cumulative ones only the levels from level up to the client's sum. certificateid is the discount's certificate
// kind.
QList<discount_struct> valid_discounts(const QSqlDatabase &con, const discount_holder &holder, int level);

// The discount d_id as valid at the point, every field read; zeros and an empty name without such a row.
discount_struct read_discount(const QSqlDatabase &con, int d_id, int point);

// A client the back office has just registered, written as the download would write it.
struct new_client_row
{
    int id = 0;
    int parent_id = 0;
    QString name, phone, card, info, address;
    QDate birthday;
};

// The folders a new client can go into: the root "Корень" (id 0) and every folder, or the default folder alone.
QList<QPair<int, QString>> client_folders(const QSqlDatabase &con, int default_folder);

void insert_client(const QSqlDatabase &con, const new_client_row &row);
void set_client_photo(const QSqlDatabase &con, int client_id, const QString &path);

// The picture file of the client in the program folder: clients_photo/<id>.jpg.
QString client_photo_file(int client_id);
