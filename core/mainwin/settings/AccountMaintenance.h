#pragma once

#include <QDate>
#include <QString>

// The account's and the database's maintenance that ends the program: the account change, the database-kind
// change and the program update, with the launcher program that takes over; and the plain copy of the database.

// The launcher "Kumbrex_Start" of a folder.
QString launcher_path(const QString &folder);
// The folder above the program folder: the program folder's path without its "bin32" part (itself without one).
QString folder_above_program();
// Starts the launcher detached, without a shell; false when it could not start.
bool start_launcher(const QString &folder);

// Ends the process at once with the code, without the main window's exit procedure.
[[noreturn]] void end_program_at_once(int code);

// Closes the database connections and sets the database and journal files aside beside themselves; an empty
// text when done (a missing file needs no move), else what could not be moved.
QString set_aside_database_files();

// Sign-out, the files set aside, the account's settings and cookies emptied, the launcher above the program
// folder started, the end. When a file cannot be moved, nothing is emptied and a message says so first.
[[noreturn]] void change_account();
// The files set aside, the database settings emptied, the program folder's launcher started, the end.
[[noreturn]] void change_database_kind();
// The launcher's version reset, the program file moved aside, the launcher started, the end.
[[noreturn]] void update_program();

// The running program's file.
QString program_file_path();
// The program file's aside name: its own name followed by ".bak_" and the date in the system's short format.
QString program_aside_name(const QString &program_file, const QDate &date);

// Copies the SQLite database into "<file>_dump", a plain file; answers its path; raises on failure.
QString dump_sqlite_database();
