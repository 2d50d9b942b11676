#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <exception>

// Small pieces the order store's units share.

// An amount in a journal or message text: up to 15 significant digits with "." as the decimal separator.
QString amount_text(double value);

// The header table of an order: d_order_temp for a deferred order (a non-empty marker), else d_order; the same
// for the lines.
QString order_header_table(const QString &deferred);
QString order_line_table(const QString &deferred);

// A NULL value of a text column.
QVariant null_text();

// The first column of the first row as text; fallback when there is none.
QString first_text(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                   const QString &fallback = QString());

// Rolls the caller's transaction back and reports text + the error to the screen log and in a message.
void roll_back_and_report(const QString &text, const std::exception &error);
// Reports text + the error to the screen log and in a message.
void report_and_show(const QString &text, const std::exception &error);

struct order_table_struct;

// A stored line's discount and service read back as whole percents of its stored sum, each with its mark: cents
// first, then the nearest whole with ties to even (1.33 of 13.33 is 10, 12.5 is 12); 0 for an empty or zero sum.
void read_back_percents(order_table_struct &line, const QVariant &discount, const QVariant &service,
                        const QVariant &sum);

// The name of the client, empty when there is none.
QString client_name(const QSqlDatabase &db, int client_id);
