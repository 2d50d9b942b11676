#pragma once

#include "TestDatabase.h"

#include "core/touch/PromptSeam.h"
#include "orders/U_SALES.h"

#include <QString>
#include <QStringList>

// A point with its references and the order store's tables, a shift opened by open_change and orders saved by
// save_to_base, the way the order screen saves them. Creates DM_WORK_BASE when none exists and deletes it again.
class OrderFixture
{
public:
    static constexpr int point = 101;
    static constexpr int workplace = 1001;
    static constexpr int employee = 5;
    static constexpr int warehouse = 7;
    static constexpr int cash_type = 1;    // the point's cash pay type
    static constexpr int card_type = 2;    // the point's card pay type
    static constexpr int other_type = 3;
    static constexpr int soup = 500;       // items 500 to 503, 510 a combo of 511 and 512
    static constexpr int combo = 510;

    static const QStringList tables;

    explicit OrderFixture(TestDatabase &database);
    ~OrderFixture();
    OrderFixture(const OrderFixture &) = delete;
    OrderFixture &operator=(const OrderFixture &) = delete;

    // The tables, the references and the session of employee 5 at the cashier's interface; false with error().
    bool prepare();
    // A new shift by open_change; false when none is open afterwards.
    bool open_shift();

    // A line of the item, its sums left to the calculator.
    static order_table_struct line(int item_id, double count, double price, const QString &name = QString());
    // A combo line of item 510 at its price with two parts, 511 and 512.
    static order_table_struct combo_line(double count, double price);
    // A header of the point's workplace and employee 5 with these percents.
    static order_header_struct header(int discount_percent = 0, int service_percent = 0);

    // Recalculates and saves the order in its own transaction, with the sum check: the new id, 0 on failure.
    int save(order_header_struct &header, order_table_type &lines, const QString &deferred = QString());

    // The journal texts of that type, oldest first.
    static QStringList journal(int type);
    // The rows of the table that match the condition.
    int count(const QString &table, const QString &condition = "1=1", const QVariantList &values = {});

    QString error() const { return failure; }

private:
    TestDatabase &database;
    bool ownsStore = false;
    QString failure;
};

// In a test whose data has the column "kind": declares `database` of that kind, opened, a prompt seam `seam` that
// records every message, and `fixture` prepared on them.
#define ORDER_FIXTURE_OPEN()                                                                                     \
    TEST_DATABASE_OPEN(database);                                                                                \
    TPromptSeam seam;                                                                                            \
    OrderFixture fixture(database);                                                                              \
    QVERIFY2(fixture.prepare(), qPrintable(fixture.error()))
