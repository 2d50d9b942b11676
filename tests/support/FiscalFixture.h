#pragma once

#include "PrintFixture.h"

#include "orders/U_SALES.h"

#include <QString>

// Orders of the print fixture paid the way the order screen pays them: the payment and the fiscal check in one
// transaction, committed only when the dispatcher answers "ok". The simulated registers start new and empty, the
// print module exists, fiscal registration is on with the register kind given.
class FiscalFixture
{
public:
    enum class Pay { cash, card, mixed, other };

    FiscalFixture(PrintFixture &print, int fr_kind);
    ~FiscalFixture();
    FiscalFixture(const FiscalFixture &) = delete;
    FiscalFixture &operator=(const FiscalFixture &) = delete;

    // A saved order of soup 2 x 400 and tea 1 x tea (950 by default) with the percents, ready to be paid so: cash
    // 1000 given, card, mixed 300 cash + 500 card + the rest by "Сертификат", or by "Сертификат" alone. 0 on
    // failure.
    int order(order_header_struct &header, Pay pay, int discount_percent = 0, int service_percent = 0,
              double tea = 150);
    // The refund of a paid order's lines: its counts negated, saved, paid in cash.
    int refund(order_header_struct &header);

    // Pays and registers the saved order: the dispatcher's result, "pay failed" when the payment itself failed.
    static QString pay(const order_header_struct &header, const QString &operation = "sale");
    // True when the order is stored as paid.
    bool paid(int order_id);
    // d_ofd_numbers made a view that still reads but takes no rows.
    static bool refuse_fiscal_numbers(TestDatabase &database);
    // The rows of d_ofd_numbers, each "order_id|ofd_number|cash_type".
    static QStringList fiscal_numbers();

private:
    PrintFixture &print;
    order_table_type lastLines;
};

// In a test whose data has the column "kind": the print fixture of PRINT_FIXTURE_OPEN and `fiscal` on the register
// kind.
#define FISCAL_FIXTURE_OPEN(fr_kind)                                                                             \
    PRINT_FIXTURE_OPEN();                                                                                        \
    FiscalFixture fiscal(print, fr_kind)

// The texts of the messages the seam recorded.
QStringList shown_texts(const TPromptSeam &seam);
