#include "platform/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

QString InstanceLock::lockNameFor(const QString &programFileName)
{
    QString name = programFileName;
    if (name.endsWith(".exe", Qt::CaseInsensitive))
        name.chop(4);
    return name == "kumbrex_win_pre-release" ? QStringLiteral("kumbrex_win") : name;
}

InstanceLock::Result InstanceLock::take(const QString &programFileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    lock = std::make_unique<QLockFile>(folder + "/" + lockNameFor(programFileName) + ".lock");
    // A lock whose owner died is taken over: QLockFile checks the owner's process when the time is 0.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return Result::Taken;
    return lock->error() == QLockFile::LockFailedError ? Result::AlreadyRunning : Result::CannotCreate;
}
