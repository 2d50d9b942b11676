/*
 * Loads stub libraries through the relay and loyalty functions and checks their results together
 * with the prompts shown to the user. A test copies a stub into the program folder under the name
 * the program looks for, calls the function, then reads the prompts collected by a TPromptSeam.
 * The loaded libraries and the loyalty entry are global state, so both are dropped before each
 * test. The last test covers how Windows-style library paths become local ones.
 */
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Puts a built stub where the program expects its library. A failed copy marks the test as failed
// but returns only from this helper, so the calling test goes on.
void install(const QString &builtFile, const QString &relativePath)
{
    const QString target = program_dir + '/' + relativePath;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy refuses to overwrite an existing file, so a stub from an earlier test has to go
    // first.
    QFile::remove(target);
    QVERIFY2(QFile::copy(builtFile, target), qPrintable(target));
}

// Keeps the prompts in the order shown, so one comparison checks their number, text and order.
QStringList messages(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        texts << shown.text;
    return texts;
}

}

class TestLibraries : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        program_dir = resolve_program_dir();
        // The libraries are released before the file is deleted, so a test starts with neither a
        // loaded relay library nor one on disk.
        reset_pwr8_library();
        unload_loyalty_plugin();
        QFile::remove(program_dir + "/pwr8.so");
    }

    void relayMissingIsToldEveryTime()
    {
        TPromptSeam seam;
        QVERIFY(!pwr8_command("openPortN", 3, 0, false));
        QVERIFY(!pwr8_command("setPWRStateN", 0, 1, true));
        // Both calls fail and both tell the user: the first message does not silence the second.
        QCOMPARE(messages(seam), QStringList({"pwr8.dll не найдена...", "pwr8.dll не найдена..."}));

        // The library is found as soon as it appears, so an earlier failure to load must not be
        // remembered.
        install(STUB_PWR8, "pwr8.so");
        QVERIFY(pwr8_command("openPortN", 3, 0, false));
        QCOMPARE(seam.shown.size(), 2);
    }

    void relayCommands_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("message");
        // An empty message means that no prompt may appear. The stub returns 1 for port 3, 0 for
        // port 4 and -5 for port 5: zero is a quiet failure, and a negative code is shown to the
        // user.
        QTest::newRow("port opens at 38400") << "openPortN" << 3 << 0 << true << "";
        QTest::newRow("port does not open") << "openPortN" << 4 << 0 << false << "";
        QTest::newRow("port error") << "openPortN" << 5 << 0 << false << "Ошибка pwr8.dll в openPortN: код -5";
        QTest::newRow("state error") << "getPWRStateN" << 0 << 200 << false << "Ошибка pwr8.dll в getPWRStateN: код -2";
        QTest::newRow("switch error") << "setPWRStateN" << 0 << 200 << false << "Ошибка pwr8.dll в setPWRStateN: код -2";
        // An unknown name gives false without a prompt, even though the library itself is loaded.
        QTest::newRow("unknown function") << "closePortN" << 3 << 0 << false << "";
    }
    void relayCommands()
    {
        QFETCH(QString, function);
        QFETCH(int, port);
        QFETCH(int, channel);
        QFETCH(bool, expected);
        QFETCH(QString, message);
        install(STUB_PWR8, "pwr8.so");
        TPromptSeam seam;
        QCOMPARE(pwr8_command(function, port, quint8(channel), true), expected);
        QCOMPARE(messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void relaySwitchesAndReadsChannels()
    {
        install(STUB_PWR8, "pwr8.so");
        TPromptSeam seam;
        // Reading returns the channel's state, so false here means switched off, not failed; the
        // empty prompt list at the end tells the two apart.
        QVERIFY(!pwr8_command("getPWRStateN", 0, 6, false));
        QVERIFY(pwr8_command("setPWRStateN", 0, 6, true));
        QVERIFY(pwr8_command("getPWRStateN", 0, 6, false));
        QVERIFY(!pwr8_command("getPWRStateN", 0, 7, false));
        // Switching returns whether the command worked, not the new state, so switching off gives
        // true as well.
        QVERIFY(pwr8_command("setPWRStateN", 0, 6, false));
        QVERIFY(!pwr8_command("getPWRStateN", 0, 6, false));
        QVERIFY(seam.shown.isEmpty());
    }

    void relayMissingEntry()
    {
        install(STUB_PWR8_NO_SET, "pwr8.so");
        TPromptSeam seam;
        QVERIFY(!pwr8_command("setPWRStateN", 0, 1, true));
        QCOMPARE(messages(seam), QStringList{"Функция не найдена... setPWRStateN"});
        // One missing entry does not make the library unusable: the port still opens and no second
        // message appears.
        QVERIFY(pwr8_command("openPortN", 3, 0, false));
        QCOMPARE(seam.shown.size(), 1);
    }

    void loyaltyAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("employee");
        QTest::addColumn<QStringList>("answer");
        const QString relative = "Loyalty_Plugins\\Bonus\\Index.dll";
        // The total is rounded up before the plugin sees it: 99.2 becomes 100, and 10 % off gives
        // 90.00.
        QTest::newRow("discount on the rounded-up total") << relative << 99.2 << 7 << QStringList{"OK", "90.00"};
        // Rounding this noise up directly would give 31 and an answer of 27.90; the total has to
        // count as 30.
        QTest::newRow("noise is not rounded up") << relative << 30.000000000000004 << 7 << QStringList{"OK", "27.00"};
        QTest::newRow("error answer") << relative << 50.0 << 0 << QStringList{"Errors", "Карта не найдена"};
        // Data functions run before init(), so the folder is asked for here and not read from
        // program_dir.
        QTest::newRow("absolute path")
            << resolve_program_dir() + "/Loyalty_Plugins/Bonus/Index.dll" << 10.0 << 3 << QStringList{"OK", "9.00"};
    }
    void loyaltyAnswers()
    {
        QFETCH(QString, path);
        QFETCH(double, total);
        QFETCH(int, employee);
        QFETCH(QStringList, answer);
        install(STUB_LOYALTY, "Loyalty_Plugins/Bonus/Index.so");
        const ProgramLibrary &library = load_loyalty_plugin(path);
        QVERIFY2(library.isLoaded(), qPrintable(library.errorString()));
        QVERIFY(loyalty_plugin_entry);
        QCOMPARE(loyalty_int_main(total, employee), answer);
    }

    void loyaltyLoadFailures_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("missing library") << "" << false;
        QTest::newRow("missing entry") << STUB_LOYALTY_NO_ENTRY << true;
    }
    void loyaltyLoadFailures()
    {
        QFETCH(QString, installed);
        QFETCH(bool, loaded);
        install(STUB_LOYALTY, "Loyalty_Plugins/Bonus/Index.so");
        // A working plugin is loaded first, so that its entry is set and the failing load below
        // has something to clear.
        QVERIFY(load_loyalty_plugin("Loyalty_Plugins\\Bonus\\Index.dll").isLoaded());
        QVERIFY(loyalty_plugin_entry);

        // For the "missing library" row no file may be left from an earlier run.
        QFile::remove(program_dir + "/Loyalty_Plugins/Other/Index.so");
        if (!installed.isEmpty())
            install(installed, "Loyalty_Plugins/Other/Index.so");
        QCOMPARE(load_loyalty_plugin("Loyalty_Plugins\\Other\\Index.dll").isLoaded(), loaded);
        // If the old entry survived, the next call would go to the plugin loaded before.
        QVERIFY(!loyalty_plugin_entry);
        // The answer is the same whether the library or only its entry is missing.
        QCOMPARE(loyalty_int_main(10, 1), QStringList({"Errors", "Функция не найдена... Loyalty_IntMain"}));
    }

    void designPathsMapToLocalFiles()
    {
        QCOMPARE(ProgramLibrary::localPath("/opt/k", "pwr8.dll"), QString("/opt/k/pwr8.so"));
        // Backslashes become slashes and the ending is matched in either case; an absolute path,
        // as in the next check, keeps its own folder.
        QCOMPARE(ProgramLibrary::localPath("/opt/k", "Loyalty_Plugins\\A\\Index.DLL"),
                 QString("/opt/k/Loyalty_Plugins/A/Index.so"));
        QCOMPARE(ProgramLibrary::localPath("/opt/k", "/srv/x/lib.dll"), QString("/srv/x/lib.so"));
    }
};

KUMBREX_TEST_MAIN(TestLibraries)
#include "tst_libraries.moc"
