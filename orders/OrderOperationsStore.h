#pragma once

#include <QDate>
#include <QList>
#include <QString>

// What the order operations dialogs ask of the point's database, on the main connection.

// One row of the stop list with its item's name.
struct stop_list_row
{
    int id = 0;
    int menu_item_id = 0;
    QString name;
};

// Every row of d_stop_list (not filtered by point), oldest first; raises on a database error.
QList<stop_list_row> read_stop_list();
// True when the item is on the stop list; raises on a database error.
bool is_in_stop_list(int item_id);
// Puts the item on the stop list for the current employee and point; raises on a database error.
void add_stop_list_row(int item_id);
// Takes the row off the stop list; raises on a database error.
void delete_stop_list_row(int id);

// Marks every order of that number closed on that day for sending again: its back-office id emptied and its upload
// count raised, in one transaction. The number of orders marked; raises on a database error (nothing then changed).
int reload_closed_orders(const QDate &day, const QString &number);
