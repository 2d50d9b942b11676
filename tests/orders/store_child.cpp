// orders_store_child PROGRAM_DIR DATABASE COUNT — a till on the MariaDB test database: waits for a line on its
// input, then saves COUNT orders of one line into the point's open shift, each in its own transaction with the sum
// check, saving a refused order again. Prints one line per refusal ("refused: " and the message shown) and
// "saved N refused M" at the end.
#include "OrderFixture.h"
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    TestDatabase::MysqlSettings server;
    if (args.size() != 4 || !TestDatabase::mysqlSettings(&server))
        return 1;
    base_type = "mysql";
    program_dir = args[1];
    TDM_BASE module;
    DM_BASE = &module;
    if (!module.connectToDB("mysql", server.user, server.password, args[2], server.host, server.port))
        return 2;
    TDM_WORK_BASE store;
    DM_WORK_BASE = &store;
    point_id = OrderFixture::point;
    workplace_id = OrderFixture::workplace;
    current_emp_id = OrderFixture::employee;
    current_interface = 1;
    TPromptSeam seam;
    std::string go;
    std::getline(std::cin, go);
    const int count = args[3].toInt();
    int saved = 0;
    int refused = 0;
    while (saved < count && refused < 10 * count) {
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100 + saved)};
        recalc_order(header, lines, false);
        const int shown = int(seam.shown.size());
        int id = 0;
        const bool ok = module.start_transaction() && (id = store.save_to_base(header, lines, QString())) > 0
                        && store.check_sum(id) && module.commit_transaction();
        if (ok) {
            ++saved;
            continue;
        }
        module.rollback_transaction();
        ++refused;
        for (qsizetype i = shown; i < seam.shown.size(); ++i)
            std::printf("refused: %s\n", seam.shown[i].text.simplified().toUtf8().constData());
    }
    std::printf("saved %d refused %d\n", saved, refused);
    DM_WORK_BASE = nullptr;
    DM_BASE = nullptr;
    return saved == count ? 0 : 3;
}
