/*
 * Throws exceptions out of event handlers under a running TKumbrexApplication and checks what
 * lands in the error log file. A test posts custom events, processEvents() delivers them, and
 * error_log_lines() reads the file back. init() deletes the file before each test, so line counts
 * start from zero.
 */
#include "TestEnvironment.h"

#include "core/base/KumbrexApplication.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchStyle.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <stdexcept>

namespace {

// A handler that fails: the exception escapes into the event loop.
class FailingReceiver : public QObject
{
protected:
    void customEvent(QEvent *) override { throw std::runtime_error("Нет связи с \"облаком\""); }
};

// Has no std::exception base and so no what(); the log is expected to give the type name with an
// empty message.
struct EmptyFailure
{
};

class FailingWithoutMessage : public QObject
{
protected:
    void customEvent(QEvent *) override { throw EmptyFailure(); }
};

QStringList error_log_lines()
{
    QFile file(error_log_path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Drops the empty piece that split() leaves after a final newline, so size() counts written
    // lines.
    lines.removeAll(QString());
    return lines;
}

}

class TestErrorLog : public QObject
{
    Q_OBJECT
private slots:
    void init() { QFile::remove(error_log_path()); }

    void escaped_exception_is_written_and_the_run_goes_on()
    {
        FailingReceiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        // A second event shows that the loop survives the first throw: one processEvents() call
        // must log both.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();

        const QStringList lines = error_log_lines();
        QCOMPARE(lines.size(), 2);
        const QRegularExpression line(R"(^\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d: (.*)$)");
        QCOMPARE(line.match(lines[0]).captured(1),
                 QString("std::runtime_error исключение с сообщением \"Нет связи с \"облаком\"\" "));
        QVERIFY(error_log_path().endsWith("/Documents/Kumbrex_Error.log"));
    }

    void exception_of_any_type()
    {
        FailingWithoutMessage receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        const QStringList lines = error_log_lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(": (anonymous namespace)::EmptyFailure исключение с сообщением \"\" "));
    }
};

// The workstation's own application, so that its notify() is the one under test.
int main(int argc, char **argv)
{
    // Built before the application and therefore destroyed after it.
    TestEnvironment environment;
    TKumbrexApplication app(argc, argv, touch_style_sheet());
    app.setQuitOnLastWindowClosed(false);
    TestErrorLog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_error_log.moc"
