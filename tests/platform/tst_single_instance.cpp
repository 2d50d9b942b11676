#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// A copy of the program under another file name, since the lock follows the program file's name.
QString programCopy(const QString &name)
{
    const QString target = QDir::tempPath() + "/kumbrex-instance-" + QString::number(QCoreApplication::applicationPid())
                           + "/" + name;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::exists(target))
        QFile::copy(QStringLiteral(KUMBREX_BINARY_DIR) + "/kumbrex_win", target);
    return target;
}

QString lockPath(const QString &lockName)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + lockName + ".lock";
}

std::unique_ptr<QProcess> start(const QString &program)
{
    auto process = std::make_unique<QProcess>();
    process->start(program, {});
    process->waitForStarted();
    return process;
}

// The first copy is up once its lock file names its own process.
bool waitForLock(const QString &lockName, qint64 pid)
{
    for (int i = 0; i < 200; ++i) {
        QFile file(lockPath(lockName));
        if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == pid)
            return true;
        QTest::qWait(25);
    }
    return false;
}

// A refused copy says so on standard error and keeps its box open until someone closes it.
void verifyRefused(const QString &program)
{
    auto second = start(program);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError()).contains("Программа уже запущена"), 10000);
    QCOMPARE(second->state(), QProcess::Running);
    second->kill();
    second->waitForFinished();
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished();
}

}

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyIsRefused()
    {
        auto first = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        verifyRefused(programCopy("kumbrex_win"));
        QCOMPARE(first->state(), QProcess::Running);
        stop(*first);
    }

    void preReleaseAndReleaseExcludeEachOther_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("secondName");
        QTest::newRow("release first") << "kumbrex_win" << "kumbrex_win_pre-release";
        QTest::newRow("pre-release first") << "kumbrex_win_pre-release" << "kumbrex_win";
    }

    void preReleaseAndReleaseExcludeEachOther()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, secondName);
        auto first = start(programCopy(firstName));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        verifyRefused(programCopy(secondName));
        stop(*first);
    }

    void otherNameRunsBeside()
    {
        auto first = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        auto other = start(programCopy("kumbrex_demo"));
        QVERIFY(waitForLock("kumbrex_demo", other->processId()));
        QCOMPARE(other->state(), QProcess::Running);
        stop(*other);
        stop(*first);
    }

    void lockOfKilledCopyIsTakenOver()
    {
        auto first = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        stop(*first); // SIGKILL: the lock file stays behind
        QVERIFY(QFile::exists(lockPath("kumbrex_win")));
        auto next = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", next->processId()));
        QVERIFY(!QString::fromUtf8(next->readAllStandardError()).contains("Программа уже запущена"));
        stop(*next);
    }

    void cleanupTestCase()
    {
        QDir(QDir::tempPath() + "/kumbrex-instance-" + QString::number(QCoreApplication::applicationPid()))
            .removeRecursively();
    }
};

KUMBREX_TEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
