#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Stands in for the named mutex of the program file: a lock file in the user's runtime folder.
class InstanceLock
{
public:
    enum class Result { Taken, AlreadyRunning, CannotCreate };

    // Lock name for a program file name: without ".exe"; the pre-release copy shares the release copy's lock.
    static QString lockNameFor(const QString &programFileName);

    Result take(const QString &programFileName);

private:
    std::unique_ptr<QLockFile> lock;
};
