#include "platform/SqliteConnection.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another process finds a lock on the file: the sign SQLite reads as "the database is in use".
bool locked_for_others(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(locked ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool open_connection(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    QSqlError error;
    return SqliteConnection::open(db, &error);
}

}

// Opening one more connection to a database the workstation already has open keeps the file locks of the open
// ones: without them a second program on the file (a support tool, a backup) takes the WAL for abandoned, folds
// it in and deletes it while the workstation still writes into it, and those writes are lost.
class TestSqliteLocks : public QObject
{
    Q_OBJECT

private slots:
    void second_connection_keeps_the_locks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("locks.sqlite");
        {
            QVERIFY(open_connection("first", path));
            QSqlDatabase first = QSqlDatabase::database("first");
            QVERIFY(QSqlQuery(first).exec("CREATE TABLE t (id int)"));
            QVERIFY(locked_for_others(path));
            QVERIFY(open_connection("second", path));
            QVERIFY(locked_for_others(path));
            QVERIFY(QSqlQuery(first).exec("INSERT INTO t VALUES (1)"));
            QVERIFY(QFile::exists(path + "-wal"));
            QSqlDatabase::database("second").close();
            first.close();
        }
        QSqlDatabase::removeDatabase("second");
        QSqlDatabase::removeDatabase("first");
        QVERIFY(!locked_for_others(path));
    }
};

QTEST_GUILESS_MAIN(TestSqliteLocks)
#include "tst_sqlite_locks.moc"
