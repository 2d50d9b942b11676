/*
 * Builds a private folder tree under a temporary directory and points the process environment at
 * it; installProgramFiles() later fills the program folder from the source tree.
 */
#include "TestEnvironment.h"

#include "core/base/SessionState.h"

#include <QDir>
#include <QFile>

TestEnvironment::TestEnvironment() : dir(QDir::tempPath() + "/kumbrex-tst-XXXXXX")
{
    const QString base = dir.path();
    const QString paths[][2] = {{"HOME", "/home"},
                                {"XDG_CONFIG_HOME", "/home/.config"},
                                {"XDG_DATA_HOME", "/home/.local/share"},
                                {"XDG_RUNTIME_DIR", "/runtime"},
                                {"KUMBREX_PROGRAM_DIR", "/program"}};
    for (const auto &path : paths) {
        QDir().mkpath(base + path[1]);
        qputenv(path[0].toUtf8().constData(), (base + path[1]).toUtf8());
    }
    // The XDG specification wants the runtime folder open to its owner alone, mode 0700, and Qt
    // checks this.
    QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void TestEnvironment::installProgramFiles() const
{
    const QString source = QStringLiteral(KUMBREX_SOURCE_DIR);
    // QFile::copy never overwrites, so a file already in the program folder stays as it is.
    QFile::copy(source + "/dic.csv", programDir() + "/dic.csv");
    QDir reports(source + "/reports");
    QDir().mkpath(programDir() + "/reports");
    for (const QString &name : reports.entryList(QDir::Files))
        QFile::copy(reports.filePath(name), programDir() + "/reports/" + name);
    program_dir = programDir();
}
