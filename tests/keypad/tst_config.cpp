/*
 * Checks load_configuration() from the outside: each case prepares its inputs, runs the load and
 * compares the globals and device objects left behind. The inputs are a point row in a test
 * database, options written through DM_BASE, registry values and simulated device settings. Those
 * globals outlive a case, so init() wipes the registry file, the device objects and the screen log
 * before each data row. A load reports in three ways, and the cases keep them apart: an empty
 * string for success, a fixed text for an unreadable row, and an exception for two particular
 * failures.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "PromptTexts.h"

#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_MAIN.h"
#include "core/base/U_MULTILANG.h"
#include "platform/DeviceDrivers.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <functional>

namespace {

// What load_configuration() must return when the point's row cannot be read. A successful load
// returns an empty string, even when a driver or a single registry value failed.
const QString missing = QStringLiteral("Данные отсутствуют.");

// The point's row of the fixture; a case changes or adds columns.
QVariantMap pointRow(const QVariantMap &changes = {})
{
    // The values are chosen to be recognisable later: unreadableRowChangesNothing() expects menu
    // 5, warehouse 3 and price 4 to survive a failed load. The id has to equal the point_id that
    // init() sets.
    QVariantMap row = {{"id", 1},
                       {"name", "Кафе у моста"},
                       {"useFR", 0},
                       {"menuid", 5},
                       {"menu_root_id", 2},
                       {"cashid", 1},
                       {"slipid", 2},
                       {"cashclientid", 7},
                       {"servicepercent", 10},
                       {"askguestcount", 1},
                       {"SearchInMenu", 1},
                       {"warehouseid", 3},
                       {"sell_price_id", 4},
                       {"jTimeStart", "2026-03-05 09:30:00"},
                       {"jTimeEnd", "2026-03-05 23:00:00"},
                       {"switchOffCompAfterClose", 0},
                       {"choose_price_type_front", 1},
                       {"idpointurv", 0},
                       {"allowdividepaytype", 1}};
    // Inserting a map into a map replaces values under equal keys and adds the rest, so {"menuid",
    // 0} turns the default 5 into 0 and leaves the other columns alone.
    row.insert(changes);
    return row;
}

// A database of one kind holding the configuration tables, with the point's row inserted.
bool openPoint(TestDatabase &database, const QVariantMap &row)
{
    // Stops at the first step that fails; callers then print database.lastError().
    if (!database.open() || !database.applySchema({"s_automated_point", "s_pointurv"}))
        return false;
    // One placeholder for each column, so a case may add columns without touching the statement.
    QStringList marks;
    for (int i = 0; i < row.size(); ++i)
        marks << "?";
    // keys() and values() of a QMap both come in ascending key order, which is what pairs the n-th
    // column with the n-th bound value. Only the values are bound; the keys go into the SQL text
    // as they are and must be real column names.
    return database.exec("INSERT INTO s_automated_point (" + row.keys().join(',') + ") VALUES (" + marks.join(',')
                             + ")",
                         row.values());
}

// The screen log's texts without their line numbers.
QString screenLog()
{
    // section(") ", 1) keeps everything after the first ") ", so "3) text" becomes "text" and a
    // later ") " inside the message survives. A line without that mark becomes an empty string.
    QStringList texts;
    for (const QString &line : TScreenLog::instance().lines())
        texts << line.section(") ", 1);
    return texts.join('\n');
}

// Drops the device objects left by the previous case. The loader keeps a COM-port or Massa-K
// object that already exists, so without this a case could pass or fail on a driver made under
// other settings.
void forgetDevices()
{
    drv_fr.reset();
    drv_atol.reset();
    fr_port_driver.reset();
    scale_massa_k.reset();
    scale_massa_k2.reset();
}

// The globals a registry case looks at, as text.
const QMap<QString, std::function<QString()>> observed = {
    {"btn_w", [] { return QString::number(btn_w); }},
    {"btn_h", [] { return QString::number(btn_h); }},
    {"btn_font", [] { return btn_font; }},
    {"prefix_w", [] { return prefix_w; }},
    {"prefix_c", [] { return prefix_c; }},
    {"which_fr_use", [] { return QString::number(which_fr_use); }},
    {"default_lang", [] { return QString::number(default_lang); }},
    {"loyalty_plg", [] { return QString::number(loyalty_plg); }},
    {"use_slim_scale", [] { return QString::number(use_slim_scale); }},
    {"massa", [] { return QString("%1 %2 %3").arg(use_massa_k).arg(use_massa_k2).arg(bool(scale_massa_k)); }},
    {"frac_count_manual", [] { return QString::number(frac_count_manual); }},
    {"show_modal", [] { return QString::number(show_modal); }},
    {"switch_off_after_exit", [] { return QString::number(switch_off_after_exit); }},
};

}

// Qt Test runs the private slots as cases, takes the rows from the slot with the same name plus
// "_data", and calls init() before each row. The rows are repeated for each database kind, so a
// failure names both the kind and the situation.
class TestConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FM_MAIN = new TFM_MAIN(); }

    void cleanupTestCase()
    {
        delete FM_MAIN;
        FM_MAIN = nullptr;
    }

    // Brings the shared state back to a known start. A case that needs an absent registry value
    // relies on the file being removed here, and a case that needs a working driver relies on the
    // cleared device settings.
    void init()
    {
        QFile::remove(RegistryStore::filePath(RegistryStore::Key::Main));
        DeviceDrivers::clearSettings();
        forgetDevices();
        TScreenLog::instance().clear();
        // Matches the id in pointRow(); with another number the load would look for a row that
        // openPoint() never inserted.
        point_id = 1;
        workplace_id = 3;
        // devices() stores a lambda here that refers to a local counter of that case. Dropping it
        // keeps a later load from calling it after the counter is gone.
        getFR_PORTstatus_slot = nullptr;
    }

    void loadsThePoint_data() { TestDatabase::addKinds(); }

    // Follows one full load from its sources to the globals: columns of the point's row, a second
    // table, options and the registry. Several inputs are set against the expected result, so that
    // a default left in place cannot pass for a loaded value.
    void loadsThePoint()
    {
        QFETCH(QString, kind);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow({{"menuid", 0}, {"sell_price_id", -3}, {"idpointurv", 4}, {"useFR", 1},
                                               {"switchOffCompAfterClose", 0}})),
                 qPrintable(database.lastError()));
        // The row's idpointurv 4 leads to this record: 4 is expected in urv_point_location and the
        // record's 12 in urv_location.
        QVERIFY(database.exec("INSERT INTO s_pointurv (id,name,id_location) VALUES (4,'Вход',12)"));
        // Nothing is written for gifts, so the check of m_usegifts below covers an option that is
        // absent, while chats cover one explicitly set to "0".
        DM_BASE->set_option("m_usediscount", "1", DM_BASE->dbConnect());
        DM_BASE->set_option("m_usechats", "0", DM_BASE->dbConnect());
        DM_BASE->set_option("web_kassa_domen", "https://kassa.example", DM_BASE->dbConnect());
        set_registry_value("offComp", "1");
        set_registry_value("cash_control_ip", "10.0.0.5");
        // Starts as true so that the option "0" has to switch it off; starting from false, the
        // check would hold even if the option were never read.
        m_usechats = true;

        QCOMPARE(load_configuration(), QString());
        QVERIFY(!config_missing);
        QVERIFY(sync_workplace);
        QCOMPARE(use_FR, 1);
        QCOMPARE(point_menu_id, 0);
        // Follows from menuid 0: with no menu set for the point, the items themselves serve as the
        // menu.
        QVERIFY(use_items_as_menu);
        QCOMPARE(cash_client_id, 7);
        QCOMPARE(point_service_percent, 10);
        QCOMPARE(ask_guest_count, 1);
        QCOMPARE(search_in_menu, 1);
        // The row holds -3; a negative price id is expected to end up as 0.
        QCOMPARE(sell_price_id, 0);
        QCOMPARE(choose_price_type_front, 1);
        QCOMPARE(jTimeStart, QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
        QCOMPARE(jTimeStart_hour, 9);
        QCOMPARE(jTimeEnd.time(), QTime(23, 0));
        // The row's switchOffCompAfterClose is 0, so this true can only come from the registry
        // value offComp=1.
        QVERIFY(switch_off_after_exit);
        QCOMPARE(urv_location, 12);
        QCOMPARE(urv_point_location, 4);
        QVERIFY(m_usediscount);
        QVERIFY(!m_usechats);
        QVERIFY(!m_usegifts);
        QCOMPARE(cash_control_ip, QString("10.0.0.5"));
        QCOMPARE(web_kassa_domen, QString("https://kassa.example"));
        QCOMPARE(allowdividepaytype, 1);
        // The registry has no which_fr_use here, so with useFR 1 the default kind of fiscal
        // register is made.
        QVERIFY(drv_fr);
    }

    // A row that cannot be read leaves every setting as the last load made it.
    void unreadableRowChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("logged");
        // A missing row is an empty result and not a database error, hence no log line for it. A
        // dropped column or table makes the read itself fail, and that must be logged.
        for (const QString &kind : TestDatabase::kinds()) {
            QTest::addRow("%s, row missing", qPrintable(kind)) << kind << "DELETE FROM s_automated_point" << false;
            QTest::addRow("%s, field missing", qPrintable(kind))
                << kind << "ALTER TABLE s_automated_point DROP COLUMN choose_price_type_front" << true;
            QTest::addRow("%s, table missing", qPrintable(kind)) << kind << "DROP TABLE s_automated_point" << true;
        }
        // Only SQLite stores a text in a number column; the menu before it must not be taken either.
        QTest::addRow("sqlite, field unreadable")
            << "sqlite" << "UPDATE s_automated_point SET menuid=9, sell_price_id='много'" << true;
    }

    // Loads twice: the first load sets a good baseline, then the row is damaged and other sources
    // are changed, and the second load must fail without moving any of the checked globals.
    void unreadableRowChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, damage);
        QFETCH(bool, logged);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow()), qPrintable(database.lastError()));
        set_registry_value("btn_w", "90");
        QCOMPARE(load_configuration(), QString());

        QVERIFY2(database.exec(damage), qPrintable(database.lastError()));
        // The baseline was 90. If the failing load still took registry values, the check of btn_w
        // below would see 200; the option written next does the same job for database options.
        set_registry_value("btn_w", "200");
        DM_BASE->set_option("m_usediscount", "1", DM_BASE->dbConnect());
        // The first load has already logged that the frac_count flag is absent. Without clearing,
        // that line would stand first and the startsWith() check below would miss the new error.
        TScreenLog::instance().clear();
        QCOMPARE(load_configuration(), missing);
        QVERIFY(config_missing);
        // In the SQLite row menuid was changed to 9 before sell_price_id became unreadable. Still
        // seeing 5 shows that the columns are all read before the first global is assigned.
        QCOMPARE(point_menu_id, 5);
        QCOMPARE(warehouseid, 3);
        QCOMPARE(sell_price_id, 4);
        QCOMPARE(choose_price_type_front, 1);
        QCOMPARE(allowdividepaytype, 1);
        QCOMPARE(btn_w, 90);
        QVERIFY(!m_usediscount);
        // Compares both ways: the error has to open the log when logged is true and must not open
        // it when logged is false.
        QCOMPARE(screenLog().startsWith("Ошибка загрузки конфигураций программы. Возможна нужна синхронизация. "),
                 logged);
    }

    void registryFallbacks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("settings");   // name=value
        QTest::addColumn<QString>("global");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logged");
        // One row is one registry situation and the one global it affects, written as the text
        // that observed gives. Massa-K shows three digits: both flags and whether the first scale
        // object exists. With slim_massa=1 and slim_massa2=x the result is "0 0 0", because one
        // bad flag switches off both ranges.
        const struct
        {
            const char *name;
            QStringList settings;
            const char *global, *expected, *logged;
        } rows[] = {
            {"btn_w absent", {}, "btn_w", "125", ""},
            {"btn_w not a number", {"btn_w=abc"}, "btn_w", "125", ""},
            {"btn_w set", {"btn_w=90"}, "btn_w", "90", ""},
            {"btn_h absent", {}, "btn_h", "80", ""},
            {"btn_font absent", {}, "btn_font", "Arial", ""},
            {"prefix_w absent", {}, "prefix_w", "22", ""},
            {"prefix_c set", {"prefix_c=27"}, "prefix_c", "27", ""},
            {"which_fr_use absent", {}, "which_fr_use", "0", ""},
            {"default_lang set", {"default_lang=1"}, "default_lang", "1", ""},
            {"loyalty_plg word", {"loyalty_plg=TRUE"}, "loyalty_plg", "1", ""},
            {"loyalty_plg number", {"loyalty_plg=2"}, "loyalty_plg", "1", ""},
            {"loyalty_plg other text", {"loyalty_plg=да"}, "loyalty_plg", "0", ""},
            {"slim not a number", {"slim=x"}, "use_slim_scale", "0",
             "Не удалось загрузить флаг использования весов Штрих-СЛИМ!"},
            {"one Massa-K flag bad", {"slim_massa=1", "slim_massa2=x"}, "massa", "0 0 0",
             "Не удалось загрузить флаг использования весов MACCA-K!"},
            {"Massa-K old range", {"slim_massa=1", "slim_massa2=0"}, "massa", "1 0 1", ""},
            {"frac_count absent", {}, "frac_count_manual", "0",
             "Не удалось загрузить флаг дробного количества вручную!"},
            {"showModal set", {"showModal=1"}, "show_modal", "1", ""},
            {"offComp only", {"offComp=1"}, "switch_off_after_exit", "1", ""},
            {"offComp other", {"offComp=yes"}, "switch_off_after_exit", "0", ""},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                QTest::addRow("%s, %s", qPrintable(kind), row.name)
                    << kind << row.settings << row.global << row.expected << row.logged;
    }

    void registryFallbacks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, settings);
        QFETCH(QString, global);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow()), qPrintable(database.lastError()));
        // Splits at the first "=": "slim_massa=1" gives the name "slim_massa" and the value "1". A
        // further "=" would stay in the value.
        for (const QString &setting : settings)
            set_registry_value(setting.section('=', 0, 0), setting.section('=', 1));

        // An absent or malformed registry value falls back to a default and at most adds a log
        // line; the load still succeeds.
        QCOMPARE(load_configuration(), QString());
        // The map is const, so an unknown name yields an empty function and calling it throws. A
        // new row must name a global that observed lists.
        QCOMPARE(observed[global](), expected);
        // An empty logged text means the log is not checked, not that it has to be empty.
        if (!logged.isEmpty())
            QVERIFY2(screenLog().split('\n').contains(logged), qPrintable(screenLog()));
    }

    void devices_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("useFR");
        QTest::addColumn<QString>("fiscalKind");      // registry "which_fr_use"
        QTest::addColumn<QString>("likePrinter");     // option "useFRLikePrinter"
        QTest::addColumn<QString>("missingDriver");   // a driver not installed
        QTest::addColumn<QString>("created");         // the objects there after two loads
        QTest::addColumn<bool>("failed");
        // The rows show how the driver is picked. With useFR 1, kind 0 or an empty value gives
        // drv_fr, 1 gives fr_port_driver, 2 and 3 go to the ATOL driver, and 4 makes no object.
        // With useFR 0 nothing is made unless useFRLikePrinter is 1 and the kind is an ATOL one.
        const struct
        {
            const char *name;
            int useFR;
            const char *reg, *likePrinter, *missingDriver, *created;
            bool failed;
        } rows[] = {
            {"Shtrih", 1, "0", "0", "", "drv_fr", false},
            {"Shtrih by default", 1, "", "0", "", "drv_fr", false},
            {"Shtrih failing", 1, "0", "0", "AddIn.DrvFR", "", true},
            {"COM-port register", 1, "1", "0", "", "fr_port_driver", false},
            {"COM-port register failing", 1, "1", "0", "Costix_1c", "", true},
            {"ATOL", 1, "3", "0", "", "drv_atol", false},
            {"ATOL failing", 1, "2", "0", "AddIn.FprnM45", "", true},
            {"iKKM has no driver", 1, "4", "0", "", "", false},
            {"no fiscal register", 0, "0", "1", "", "", false},
            {"ATOL as printer only", 0, "3", "1", "", "drv_atol", false},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                QTest::addRow("%s, %s", qPrintable(kind), row.name) << kind << row.useFR << row.reg << row.likePrinter
                                                                    << row.missingDriver << row.created << row.failed;
    }

    // Loads the same configuration twice to tell what is made once from what is tried again on
    // each load.
    void devices()
    {
        QFETCH(QString, kind);
        QFETCH(int, useFR);
        QFETCH(QString, fiscalKind);
        QFETCH(QString, likePrinter);
        QFETCH(QString, missingDriver);
        QFETCH(QString, created);
        QFETCH(bool, failed);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow({{"useFR", useFR}})), qPrintable(database.lastError()));
        set_registry_value("which_fr_use", fiscalKind);
        DM_BASE->set_option("useFRLikePrinter", likePrinter, DM_BASE->dbConnect());
        if (!missingDriver.isEmpty())
            DeviceDrivers::setSetting(missingDriver, "device", "none");
        int statusChecks = 0;
        // Stands in for the real port check: it counts the calls and answers that the register is
        // fine.
        getFR_PORTstatus_slot = [&] {
            ++statusChecks;
            return QString("checkFR_OK");
        };

        TPromptSeam seam;
        QCOMPARE(load_configuration(), QString());
        // Only an address to compare with; fr_port_driver keeps ownership. In rows without a
        // COM-port driver both addresses are null and the comparison still holds.
        Istix_1c *const firstPortDriver = fr_port_driver.get();
        QCOMPARE(load_configuration(), QString());

        QStringList objects;
        if (drv_fr)
            objects << "drv_fr";
        if (drv_atol)
            objects << "drv_atol";
        if (fr_port_driver)
            objects << "fr_port_driver";
        // The names are added in a fixed order and joined, so an unexpected second object makes
        // the text differ just as a missing one does.
        QCOMPARE(objects.join(','), created);
        // The COM-port register's driver is made once, and its status asked once, for the whole run.
        QCOMPARE(fr_port_driver.get(), firstPortDriver);
        QCOMPARE(statusChecks, created == "fr_port_driver" ? 1 : 0);
        const QString error = "Класс не зарегистрирован";
        // A driver that could not be made is tried again by the second load, so the same message
        // is expected twice. The text is the same whichever fiscal driver failed.
        QCOMPARE(shownTexts(seam), failed ? QStringList(2, "Не удалось загрузить драйвер \"Штрих-Light-ФР-К\" " + error)
                                          : QStringList());
        QCOMPARE(screenLog().contains("Не удалось загрузить драйвер Штрих-Light-ФР-К, AddIn.DrvFR!" + error), failed);
    }

    void scalesAreMadeOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("installed");
        for (const QString &kind : TestDatabase::kinds()) {
            QTest::addRow("%s, installed", qPrintable(kind)) << kind << true;
            QTest::addRow("%s, not installed", qPrintable(kind)) << kind << false;
        }
    }

    // With only slim_massa2 set, the newer range gets an object and the older one stays empty. A
    // second load must keep the same object; when the driver is not installed, both loads leave a
    // null pointer and still succeed.
    void scalesAreMadeOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, installed);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow()), qPrintable(database.lastError()));
        set_registry_value("slim_massa", "0");
        set_registry_value("slim_massa2", "1");
        if (!installed)
            DeviceDrivers::setSetting(DeviceDrivers::massaK2, "device", "none");

        TPromptSeam seam;
        QCOMPARE(load_configuration(), QString());
        IScale *const first = scale_massa_k2.get();
        QCOMPARE(load_configuration(), QString());
        QCOMPARE(scale_massa_k2.get(), first);
        QCOMPARE(bool(first), installed);
        QVERIFY(!scale_massa_k);
        // A missing driver is reported only when the weight is read.
        QVERIFY(seam.shown.isEmpty());
    }

    // These two failures reach the caller, and the load does not count as done.
    void failuresThatReachTheCaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("badMenuType");
        for (const QString &kind : TestDatabase::kinds()) {
            QTest::addRow("%s, menuType not a number", qPrintable(kind)) << kind << true;
            QTest::addRow("%s, ATOL printer not installed", qPrintable(kind)) << kind << false;
        }
    }

    // The row holds allowdividepaytype 0 while the global is set to 1 beforehand. Finding 1
    // afterwards shows that the exception came before that column was taken over.
    void failuresThatReachTheCaller()
    {
        QFETCH(QString, kind);
        QFETCH(bool, badMenuType);
        TEST_DATABASE(database, kind)
        QVERIFY2(openPoint(database, pointRow({{"allowdividepaytype", 0}})), qPrintable(database.lastError()));
        if (badMenuType) {
            set_registry_value("menuType", "abc");
        } else {
            // The row's useFR is 0, so ATOL is loaded as a printer only. On this path a missing
            // driver throws, whereas in devices() the same driver with useFR 1 is reported and the
            // load returns normally.
            set_registry_value("which_fr_use", "3");
            DM_BASE->set_option("useFRLikePrinter", "1", DM_BASE->dbConnect());
            DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "device", "none");
        }
        allowdividepaytype = 1;
        // Loaded before: a load that raises part-way leaves the point unconfigured, not half loaded.
        config_missing = false;
        // Any type derived from std::exception is accepted, as the two failures need not throw the
        // same one.
        QVERIFY_THROWS_EXCEPTION(std::exception, load_configuration());
        QVERIFY(config_missing);
        QCOMPARE(allowdividepaytype, 1);
    }
};

KUMBREX_TEST_MAIN(TestConfig)
#include "tst_config.moc"
