/*
 * Checks that settings written with set_registry_value() come back unchanged and are stored in the
 * intended form. Values are written in this process and read back by the kumbrex_settings program,
 * so a pass means they really reached the disk. RegistryStore gives the tests raw access beneath
 * that layer, to look at the stored form or to plant damaged values. The scrambling itself is
 * checked separately on a known key.
 */
#include "TestEnvironment.h"

#include "core/cloud/U_DM_HTTP.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// Reads a value in a fresh process, so nothing comes from this process's settings cache.
QString readInOtherProcess(const QString &name, const QString &fallback)
{
    QProcess tool;
    // The fallback goes in and the answer comes out as hex, so line breaks and unpaired surrogates
    // survive the command line and the pipe.
    tool.start(QStringLiteral(KUMBREX_BINARY_DIR) + "/kumbrex_settings", {"--hex", "get", name, RegistryStore::unitsToHex(fallback)});
    // A failure returns a marker text instead of a value, so the caller's comparison fails and
    // shows the reason.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return "<tool failed>";
    const QString out = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    QString value;
    return RegistryStore::unitsFromHex(out, &value) ? value : "<not hex>";
}

QString fileText(RegistryStore::Key key)
{
    QFile file(RegistryStore::filePath(key));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // storedPlain tells whether the raw stored text equals the value; launcherKey tells which
        // of the two keys holds it.
        QTest::addColumn<bool>("storedPlain");
        QTest::addColumn<bool>("launcherKey");

        QTest::newRow("flag scrambled") << "saveLogin" << "1" << false << false;
        QTest::newRow("plain url") << "proxy_url" << "http://127.0.0.1:8080/" << true << false;
        QTest::newRow("launcher value") << "auto_run" << "1" << true << true;
        // 37 characters, more than the 22 of the key used further down, so the key has to start
        // over.
        QTest::newRow("wraps the key") << "login" << QString("абвгдежзийклмнопрстуфхцчшщ-0123456789") << false << false;
        QTest::newRow("high units wrap") << "workplace" << QString(QChar(0xFFF0)) + QChar(0xFFFF) + "x" << false << false;
        // Half of a surrogate pair is not valid Unicode and would be replaced in a conversion to
        // UTF-8.
        QTest::newRow("lone surrogate") << "base_name" << QString("a") + QChar(0xD800) + "b" << false << false;
        QTest::newRow("control chars") << "server" << QString("a\nb\tc=d;[e]") << false << false;
        QTest::newRow("password") << "pass" << "секрет-42" << false << false;
        QTest::newRow("cookie") << "cookie_3" << "PHPSESSID=abcdef123456" << false << false;
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, storedPlain);
        QFETCH(bool, launcherKey);

        set_registry_value(name, value);
        QCOMPARE(readInOtherProcess(name, "default"), value);

        const auto key = launcherKey ? RegistryStore::Key::Launcher : RegistryStore::Key::Main;
        QString stored;
        QVERIFY(RegistryStore::read(key, name, &stored));
        QCOMPARE(stored == value, storedPlain);
        if (name == "pass" || name.startsWith("cookie_")) {
            // A protected value appears in the file neither in clear nor scrambled.
            const QString file = fileText(key);
            QVERIFY(!file.contains(value));
            QVERIFY(!stored.contains(registry_scramble(value, "kumbrexfrontofficekeyz", false)));
            // The mask 0x0077 covers the group and other bits of QFileDevice::Permissions, so
            // nobody but the owner may have access to the file.
            QCOMPARE(QFile::permissions(RegistryStore::filePath(key)) & 0x0077, QFileDevice::Permissions());
        }
    }

    void scrambleUsesKeyFromSecondLetter()
    {
        const QString key = "abcdefghijklmnopqrstuv";
        // Units of zero make the result show the key itself. Unit i takes key letter (i + 1) mod
        // 22: unit 20 takes letter 21, "v", unit 21 wraps to letter 0, "a", and unit 22 takes "b".
        const QString text(23, QChar(0));
        const QString scrambled = registry_scramble(text, key, false);
        QCOMPARE(scrambled.at(0), QChar('b'));
        QCOMPARE(scrambled.at(20), QChar('v'));
        QCOMPARE(scrambled.at(21), QChar('a'));
        QCOMPARE(scrambled.at(22), QChar('b'));
        QCOMPARE(registry_scramble(scrambled, key, true), text);
    }

    void emptyAndBrokenValuesReadAsDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty scrambled") << "login" << "";
        QTest::newRow("empty plain") << "proxy_url" << "";
        QTest::newRow("not hex") << "login" << "zz12";
        QTest::newRow("bad protected") << "pass" << "bm90LWEtYm94";
        // Three digits cannot form a unit, which takes four.
        QTest::newRow("half unit") << "login" << "00a";
    }

    void emptyAndBrokenValuesReadAsDefault()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // Written beneath set_registry_value(), which would encode the text and so hide the
        // damage.
        RegistryStore::write(RegistryStore::Key::Main, name, stored);
        QCOMPARE(readInOtherProcess(name, "dflt"), QString("dflt"));
    }

    void deleteRemovesValue()
    {
        // The value must exist first, otherwise reading the default would prove nothing about the
        // deletion.
        set_registry_value("cookie_7", "x=1");
        delete_registry_value("cookie_7");
        QCOMPARE(readInOtherProcess("cookie_7", "none"), QString("none"));
    }
};

KUMBREX_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
