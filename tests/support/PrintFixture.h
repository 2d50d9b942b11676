#pragma once

#include "OrderFixture.h"
#include "TestDatabase.h"

#include "core/point/U_CONFIG.h"
#include "orders/U_SALES.h"

#include <QMap>
#include <QSqlRecord>
#include <QString>

// The order fixture with what the documents read beyond it (kitchen subdivisions, fiscal numbers, the point's
// printed name and text), the print settings at their defaults, and orders saved and paid through the order store.
class PrintFixture
{
public:
    explicit PrintFixture(OrderFixture &orders, TestDatabase &database);
    ~PrintFixture();

    // The extra tables and point texts; false with error().
    bool prepare();

    // Saves the order (a shift opened on first use); the new id, 0 on failure.
    int save(order_header_struct &header, order_table_type &lines);
    // Pays the saved order in its own transaction with the mode (1 paid, 2 pre-paid); true when committed.
    static bool pay(const order_header_struct &header, int mode);

    QString error() const { return failure; }

    // The folder Kumbrex_Check the file printer writes into.
    static QString check_folder();
    // The text of each PDF in it by file name, as pdftotext lays it out.
    static QMap<QString, QString> printed_documents();

private:
    OrderFixture &orders;
    TestDatabase &database;
    bool shiftOpen = false;
    QString failure;
};

// In a test whose data has the column "kind": the order fixture of ORDER_FIXTURE_OPEN and `print`, prepared.
#define PRINT_FIXTURE_OPEN()                                                                                     \
    ORDER_FIXTURE_OPEN();                                                                                        \
    PrintFixture print(fixture, database);                                                                       \
    QVERIFY2(print.prepare(), qPrintable(print.error()))
