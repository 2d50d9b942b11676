/*
 * Carries out the maintenance that ends the program, and a SQLite dump that leaves it running. The
 * account change and the database-kind change share close_and_set_aside, which ends the workplace
 * session, disconnects and moves the database files away. Only when that succeeds are the settings
 * emptied and the launcher started; the process ends with code 1 either way. program_dir and
 * sqlite_file_name must be set beforehand, since the file paths are built from them.
 */
#include "core/mainwin/settings/AccountMaintenance.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/SqliteFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const launcher_name = "Kumbrex_Start";
constexpr int dump_busy_ms = 10000;

QString database_file()
{
    return program_dir + "/" + sqlite_file_name;
}

// Steps shared by the account and the database-kind change: off line, disconnected, files aside. A refused
// move is told before the end, so that the next start finds this account as it was.
bool close_and_set_aside()
{
    if (DM_BASE) {
        // A session that cannot be closed is only reported; the files are still set aside.
        try {
            DM_BASE->kill_workplace_session();
        } catch (const std::exception &error) {
            report_error("Не удалось отметить рабочее место: ", error);
        }
    }
    const QString failed = set_aside_database_files();
    if (failed.isEmpty())
        return true;
    show_message("Не удалось переименовать файлы базы данных (" + failed
                 + "). Настройки не изменены, программа будет закрыта.");
    return false;
}

}

QString launcher_path(const QString &folder)
{
    return QDir(folder).filePath(launcher_name);
}

// Removes the last "bin32" part of the path: "/opt/pos/bin32" gives "/opt/pos". For "/bin32"
// nothing but an empty text is left after joining, which is turned into "/".
QString folder_above_program()
{
    QStringList parts = QDir::fromNativeSeparators(program_dir).split('/');
    const qsizetype bin = parts.lastIndexOf("bin32");
    if (bin < 0)
        return program_dir;
    parts.removeAt(bin);
    const QString folder = parts.join('/');
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

bool start_launcher(const QString &folder)
{
    return QProcess::startDetached(launcher_path(folder), {}, folder);
}

void end_program_at_once(int code)
{
    // _Exit runs no destructors or exit handlers and may drop buffered output, so the C streams
    // are flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}

QString set_aside_database_files()
{
    // The connection has to be closed before its files are moved.
    if (DM_BASE)
        DM_BASE->disconnectDB();
    QStringList failed;
    // An empty answer from setAsideBackup means the move failed. The loop goes on after a failure,
    // so the text may name both files.
    for (const QString &file : {database_file(), program_dir + "/" + TDM_BASE::journal_file_name()})
        if (QFile::exists(file) && SqliteFiles::setAsideBackup(file).isEmpty())
            failed << QFileInfo(file).fileName();
    return failed.join(", ");
}

void change_account()
{
    // The sign-out comes first and therefore happens even when the files cannot be moved
    // afterwards.
    cloud_logout();
    if (close_and_set_aside()) {
        for (const char *name : {"login", "pass", "base_type", "saveLogin", "sqlite_base_name"})
            set_registry_value(name, QString());
        clear_stored_cookies();
        start_launcher(folder_above_program());
    }
    end_program_at_once(1);
}

void change_database_kind()
{
    if (close_and_set_aside()) {
        set_registry_value("base_type", QString());
        set_registry_value("sqlite_base_name", QString());
        if (!start_launcher(program_dir))
            show_message("Не удалось запустить " + launcher_path(program_dir));
    }
    end_program_at_once(1);
}

QString program_file_path()
{
    return program_dir + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString program_aside_name(const QString &program_file, const QDate &date)
{
    // A separator of the short date would make a folder of it.
    QString day = QLocale::system().toString(date, QLocale::ShortFormat);
    day.replace('/', '.');
    return program_file + ".bak_" + day;
}

void update_program()
{
    set_registry_value("local_version", "0");
    const QString program = program_file_path();
    // A failed rename is only logged; the launcher is started and the program ends all the same.
    if (!QFile::rename(program, program_aside_name(program, QDate::currentDate())))
        write_screen_log("Не удалось переименовать " + program);
    start_launcher(folder_above_program());
    end_program_at_once(1);
}

QString dump_sqlite_database()
{
    const QString target = database_file() + "_dump";
    QString error;
    if (!SqliteFiles::backup(database_file(), target, dump_busy_ms, &error))
        throw std::runtime_error(("Не удалось снять дамп " + target + ": " + error).toStdString());
    return target;
}
