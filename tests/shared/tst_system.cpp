/*
 * Exercises the program's shared helpers against real files, stored settings and an SQLite
 * database. QtTest calls init before each test function and each data row, so a test begins
 * without the launcher settings and without the files earlier tests left in program_dir. The key
 * pair made in initTestCase is shared by the launcher tests, which sign the waiting file, store
 * the public key as a setting and let apply_start_parameters decide about the swap. Other settings
 * and the global flags are not reset by init, so the tests that use them set their own starting
 * values.
 */
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <sodium.h>

#include <stdexcept>

namespace {

// Answers a marker when the file can't be opened, so a comparison tells a missing file from an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncation leaves no tail of longer earlier contents. Without permissions the file keeps those
// it has or gets the system default. A failed QVERIFY records the failure and leaves only this
// helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// Makes a detached signature over the raw bytes. Its length is fixed at crypto_sign_BYTES, so the
// buffer is sized beforehand and the length output is passed as null.
QByteArray signature(const QByteArray &data, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// Null stands for "no such value" and deletes it; an empty but non-null string is stored.
void setOrDelete(const QString &name, const QString &value)
{
    if (value.isNull())
        delete_registry_value(name);
    else
        set_registry_value(name, value);
}

// The order matters: firstStartDefaults skips the first two names and pairs the remaining six with
// its expected values by position.
const QString launcher_settings[] = {"Kumbrex_Start_new", "launcher_public_key", "saveLogin", "format_sale",
                                     "chat", "quality_visible", "search_in_global", "default_lang"};

}

class TestSystem : public QObject
{
    Q_OBJECT

    QByteArray publicKey, secretKey;
    QString launcher, waiting;

private slots:
    void initTestCase()
    {
        // sodium_init answers 1 when the library is already initialised and -1 on failure, so any
        // non-negative result will do. It has to precede the key generation.
        QVERIFY(sodium_init() >= 0);
        // libsodium writes through bare pointers, so both buffers need their full size before the
        // call.
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
        program_dir = resolve_program_dir();
        launcher = program_dir + "/Kumbrex_Start";
        waiting = program_dir + "/Kumbrex_Start_new";
    }

    void init()
    {
        for (const QString &name : launcher_settings)
            delete_registry_value(name);
        for (const QString &name : QDir(program_dir).entryList(QDir::Files))
            QFile::remove(program_dir + '/' + name);
    }

    // --- files, versions and the system ---

    void fileVersion()
    {
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(get_file_version(program), QStringLiteral(KUMBREX_VERSION));
        TFileVersionInfo info;
        // A value other than 0 is put in first, so the check below proves that a failed read
        // clears the field instead of leaving it untouched.
        info.major = 9;
        QVERIFY(!get_file_version_info(QStringLiteral(KUMBREX_SOURCE_DIR) + "/CMakeLists.txt", info));
        QCOMPARE(info.major, quint16(0));
        QCOMPARE(get_file_version(program_dir + "/missing"), QString());
    }

    void copyFileOverwritesEveryByte()
    {
        // The length is given because the leading zero byte would end a C string at once: 2
        // control bytes + 8 letters + 1 last byte = 11.
        const QByteArray bytes("\x00\x01launcher\xff", 11);
        writeFile(program_dir + "/source", bytes);
        // The target is longer than the source, 100 bytes against 11, so a copy that failed to
        // shorten it would show in the comparison.
        writeFile(program_dir + "/target", QByteArray(100, 'x'));
        copy_file(program_dir + "/source", program_dir + "/target");
        QCOMPARE(readAll(program_dir + "/target"), bytes);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, copy_file(program_dir + "/missing", program_dir + "/target"));
    }

    void serviceInstalled()
    {
        QVERIFY(!service_installed("", "kumbrex-no-such-service"));
        const QStringList units = QDir("/lib/systemd/system").entryList({"*.service"}, QDir::Files);
        if (units.isEmpty())
            QSKIP("no systemd unit files on this machine");
        // Cuts the 8 characters of ".service" and changes the case: "cron.service" would be looked
        // up as "CRON" and must still be found.
        const QString name = units.first().chopped(8).toUpper();
        QVERIFY(service_installed("", name));
        // The same existing unit must not be reported when another machine is named.
        QVERIFY(!service_installed("\\\\another-machine", name));
    }

    void registryKeyExists()
    {
        // The key counts as existing only once a value is stored under it. This check runs before
        // the tests that store plug-in settings, which init does not delete.
        QVERIFY(!registry_key_exists(true, "Software\\Kumbrex", ""));
        set_registry_value("saveLogin", "1");
        QVERIFY(registry_key_exists(true, "Software\\Kumbrex", ""));
        // Letter case and a trailing backslash in the key path must make no difference.
        QVERIFY(registry_key_exists(true, "SOFTWARE\\kumbrex\\", "saveLogin"));
        QVERIFY(!registry_key_exists(true, "Software\\Kumbrex", "no_such_value"));
        QVERIFY(!registry_key_exists(true, "Software\\Other", ""));
        QVERIFY(!registry_key_exists(false, "SOFTWARE\\MySQL AB", ""));
    }

    // registryBool passes true as the default, so "yes" and the missing value are expected to come
    // out as true, while only "0" and "False" give false.
    void registryBool_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("other number") << "2" << true;
        QTest::newRow("true word") << "TRUE" << true;
        QTest::newRow("false word") << "False" << false;
        QTest::newRow("unreadable") << "yes" << true;
        QTest::newRow("missing") << QString() << true;
    }
    void registryBool()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        setOrDelete("loyalty_plg", stored);
        QCOMPARE(registry_bool("loyalty_plg", true), expected);
    }

    // --- plug-in switches ---

    void webkassaSwitch_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("switches");   // + on, - off, in order
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("flag");
        // Switching on stores kind 99 and must remember the previous kind so that switching off
        // can restore it. In "++-" from 3, the second "+" finds 99 already stored and must not
        // remember that, or the "-" would give back 99 instead of 3. With nothing to restore the
        // kind becomes -1.
        QTest::newRow("on") << "2" << "+" << "99" << 99 << true;
        QTest::newRow("off gives the kind back") << "2" << "+-" << "2" << 2 << false;
        QTest::newRow("repeated on keeps the first kind") << "3" << "++-" << "3" << 3 << false;
        QTest::newRow("none remembered") << QString() << "+-" << "-1" << -1 << false;
        QTest::newRow("off leaves another kind") << "1" << "-" << "1" << 1 << false;
        QTest::newRow("off with a 99 not of the switch") << "99" << "-" << "-1" << -1 << false;
        QTest::newRow("off twice") << "4" << "+--" << "4" << 4 << false;
    }
    void webkassaSwitch()
    {
        QFETCH(QString, before);
        QFETCH(QString, switches);
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(bool, flag);
        // A kind remembered in an earlier row could otherwise be given back here and spoil the
        // rows that expect -1.
        delete_registry_value("which_fr_use_before_webkassa");
        setOrDelete("which_fr_use", before);
        for (QChar change : switches)
            set_webkassa_plugin(change == '+');
        // The stored setting, the global kind and the plug-in flag have to agree after the last
        // switch.
        QCOMPARE(get_registry_value("which_fr_use", QString()), stored);
        QCOMPARE(which_fr_use, kind);
        QCOMPARE(webkassa_plg, flag);
    }

    void pluginSwitches_data()
    {
        // The number is an index into the table in pluginSwitches, so the rows here and the
        // entries there must keep the same order.
        QTest::addColumn<int>("plugin");
        QTest::newRow("loyalty") << 0;
        QTest::newRow("smart pos") << 1;
        QTest::newRow("senim") << 2;
    }
    void pluginSwitches()
    {
        QFETCH(int, plugin);
        // Each entry ties a setter to the flag and the setting it has to change, so one body
        // checks them all.
        const struct {
            void (*set)(bool);
            bool *flag;
            const char *setting;
        } switches[] = {{set_loyalty_plugin, &loyalty_plg, "loyalty_plg"},
                        {set_sposterminal_plugin, &sposterminal_plg, "sposterminal_plg"},
                        {set_senim_plugin, &senim_plg, "senim_plg"}};
        const auto &tested = switches[plugin];
        // On comes before off, so the "0" and the cleared flag at the end are known to come from
        // the second call.
        tested.set(true);
        QCOMPARE(get_registry_value(tested.setting, QString()), QString("1"));
        QVERIFY(*tested.flag);
        tested.set(false);
        QCOMPARE(get_registry_value(tested.setting, QString()), QString("0"));
        QVERIFY(!*tested.flag);
    }

    // --- start parameters and the launcher ---

    void firstStartDefaults()
    {
        QVERIFY(apply_start_parameters());
        // Position i belongs to launcher_settings[i + 2]: i = 0 is saveLogin with "1", i = 2 is
        // chat with "0", i = 5 is default_lang with "0".
        const QStringList expected = {"1", "1", "0", "0", "1", "0"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(get_registry_value(launcher_settings[i + 2], QString()), expected[i]);
    }

    // Stored values survive the start, even where they differ from the first-start defaults. Of
    // the missing ones, search_in_global is still filled with "1", but chat stays absent instead
    // of getting its first-start "0".
    void laterStartKeepsSettings()
    {
        set_registry_value("saveLogin", "1");
        set_registry_value("format_sale", "0");
        set_registry_value("default_lang", "1");
        QVERIFY(apply_start_parameters());
        QCOMPARE(get_registry_value("format_sale", QString()), QString("0"));
        QCOMPARE(get_registry_value("default_lang", QString()), QString("1"));
        QCOMPARE(get_registry_value("search_in_global", QString()), QString("1"));
        QCOMPARE(get_registry_value("chat", QString()), QString());
    }

    void launcherSwap_data()
    {
        QTest::addColumn<QString>("signatureKind");
        QTest::addColumn<bool>("keySet");
        QTest::addColumn<bool>("replaced");
        // Replacement needs both a stored key and a matching signature; the last row has a good
        // signature and is still refused for want of the key.
        QTest::newRow("good signature") << "good" << true << true;
        QTest::newRow("bad signature") << "bad" << true << false;
        QTest::newRow("missing signature") << "missing" << true << false;
        QTest::newRow("no key") << "good" << false << false;
    }
    void launcherSwap()
    {
        QFETCH(QString, signatureKind);
        QFETCH(bool, keySet);
        QFETCH(bool, replaced);
        const QFileDevice::Permissions runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
        const QByteArray newLauncher = "#!/bin/sh\necho new launcher\n";
        writeFile(launcher, "#!/bin/sh\necho old launcher\n", runnable);
        // The waiting file gets no execute permission, so the permission check after the start
        // shows that a swapped launcher is made runnable regardless.
        writeFile(waiting, newLauncher, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (signatureKind == "good")
            writeFile(waiting + ".sig", signature(newLauncher, secretKey));
        else if (signatureKind == "bad")
            writeFile(waiting + ".sig", signature("#!/bin/sh\nrm -rf ~\n", secretKey));
        if (keySet)
            set_registry_value("launcher_public_key", QString::fromLatin1(publicKey.toHex()));

        // A refused swap is no start failure: the call answers true in every row.
        QVERIFY(apply_start_parameters());
        QCOMPARE(readAll(launcher) == newLauncher, replaced);
        // The mask drops further bits Qt may report, such as those for the current user.
        QCOMPARE(QFile::permissions(launcher) & runnable, runnable);
        // The mark is stored only after a swap; a refused file leaves it unset.
        QCOMPARE(get_registry_value("Kumbrex_Start_new", QString()), replaced ? QString("1") : QString());
        QCOMPARE(readAll(waiting), newLauncher);
        // The pattern finds leftovers such as "Kumbrex_Start.tmp". The launcher itself has no dot,
        // and the waiting file and its signature have an underscore at that place, so they don't
        // match.
        const QStringList left = QDir(program_dir).entryList({"Kumbrex_Start.*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    // Starts with no launcher at all, so the first swap has to create it. The second file is
    // signed just as well but is not taken, because the first start has already left its mark in
    // the settings.
    void launcherSwappedOnce()
    {
        set_registry_value("launcher_public_key", QString::fromLatin1(publicKey.toHex()));
        writeFile(waiting, "first", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(waiting + ".sig", signature("first", secretKey));
        QVERIFY(apply_start_parameters());
        QCOMPARE(readAll(launcher), QByteArray("first"));
        QVERIFY(QFile::permissions(launcher) & QFileDevice::ExeOwner);

        writeFile(waiting, "second");
        writeFile(waiting + ".sig", signature("second", secretKey));
        QVERIFY(apply_start_parameters());
        QCOMPARE(readAll(launcher), QByteArray("first"));
    }

    // --- forced synchronisation ---

    void forceSync_data()
    {
        QTest::addColumn<bool>("keepMarks");
        QTest::addColumn<bool>("handlerThrows");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("marks");   // s_items, s_menu, s_price afterwards
        // s_price is not among the tables passed to force_sync and keeps its time in each row. The
        // failing row expects emptied marks too: a throwing handler turns the result to false but
        // does not bring them back.
        QTest::newRow("marks emptied") << false << false << true << QStringList{"", "", "2024-05-01 10:00:00"};
        QTest::newRow("marks kept") << true << false << true
                                    << QStringList{"2024-05-01 10:00:00", "2024-05-01 10:00:00", "2024-05-01 10:00:00"};
        QTest::newRow("handler fails") << false << true << false << QStringList{"", "", "2024-05-01 10:00:00"};
    }
    void forceSync()
    {
        QFETCH(bool, keepMarks);
        QFETCH(bool, handlerThrows);
        QFETCH(bool, expected);
        QFETCH(QStringList, marks);
        {
            // The block ends the life of this handle; a copy still alive at removeDatabase would
            // make Qt warn that the connection is in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dbConnect");
            db.setDatabaseName(program_dir + "/marks.db");
            QVERIFY(db.open());
        }
        DM_BASE = new TDM_BASE;
        QSqlQuery query(DM_BASE->dbConnect());
        QVERIFY(query.exec("CREATE TABLE c_base (key_name TEXT PRIMARY KEY, key_value TEXT)"));
        for (const char *table : {"s_items", "s_menu", "s_price"})
            QVERIFY(query.exec(QString("INSERT INTO c_base VALUES ('%1','2024-05-01 10:00:00')").arg(table)));

        int runs = 0;
        // The handler refers to locals of this test, so it must be cleared before they go out of
        // scope.
        sync_timer_handler = [&] {
            ++runs;
            if (handlerThrows)
                throw std::runtime_error("synchronisation is busy");
        };
        QCOMPARE(force_sync({"s_items", "s_menu"}, keepMarks), expected);
        QCOMPARE(runs, 1);
        QStringList after;
        for (const char *table : {"s_items", "s_menu", "s_price"})
            after << DM_BASE->get_option(table, "<none>", DM_BASE->dbConnect());
        QCOMPARE(after, marks);

        // Without a handler the call still succeeds and empties the mark.
        sync_timer_handler = nullptr;
        QVERIFY(force_sync({"s_price"}, false));
        QCOMPARE(DM_BASE->get_option("s_price", "<none>", DM_BASE->dbConnect()), QString());

        // The query holds the connection too, so it is finished and replaced before the module is
        // deleted and the connection removed.
        query.finish();
        query = QSqlQuery();
        delete DM_BASE;
        DM_BASE = nullptr;
        QSqlDatabase::removeDatabase("dbConnect");
    }
};

KUMBREX_TEST_MAIN(TestSystem)
#include "tst_system.moc"
