#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/base/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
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

// A refused copy says so on standard error (its box is looked at in refusalBox).
void verifyRefused(const QString &program)
{
    auto second = start(program);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError()).contains("Программа уже запущена"), 10000);
    second->kill();
    second->waitForFinished();
}

struct shown_box
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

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

    // The refusal's box, in this process while a copy runs: its text, caption and icon; closing it ends the start.
    void refusalBox_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::newRow("same program") << "kumbrex_win";
        QTest::newRow("pre-release copy") << "kumbrex_win_pre-release";
    }

    void refusalBox()
    {
        QFETCH(QString, secondName);
        auto first = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        shown_box box;
        ModalDriver<QDialog> driver("refusal", [&box](QDialog *dialog) {
            auto *message = qobject_cast<QMessageBox *>(dialog);
            box = {message->text(), message->windowTitle(), message->icon()};
            message->buttons().first()->click();
        });
        InstanceLock lock;
        QVERIFY(!take_single_instance(lock, secondName));
        QCOMPARE(box.text, QString("Программа уже запущена"));
        QCOMPARE(box.caption, QString("Ошибка"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(first->state(), QProcess::Running);
        stop(*first);
        // Once the copy is gone the lock is free again, and no box shows.
        QVERIFY(take_single_instance(lock, secondName));
    }

    // scripts/run asks whether a copy runs before it starts an emulator or writes a setting.
    void runningCopyIsSeenByTheSettingsTool()
    {
        const auto running = [] {
            return QProcess::execute(QStringLiteral(KUMBREX_BINARY_DIR) + "/kumbrex_settings", {"running", "kumbrex_win"});
        };
        QCOMPARE(running(), 1);
        auto first = start(programCopy("kumbrex_win"));
        QVERIFY(waitForLock("kumbrex_win", first->processId()));
        QCOMPARE(running(), 0);
        stop(*first); // killed: its lock file stays behind, yet no copy runs
        QCOMPARE(running(), 1);
    }

    void cleanupTestCase()
    {
        QDir(QDir::tempPath() + "/kumbrex-instance-" + QString::number(QCoreApplication::applicationPid()))
            .removeRecursively();
    }
};

KUMBREX_TEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
