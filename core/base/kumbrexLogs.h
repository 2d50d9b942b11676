#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>

class QPlainTextEdit;

// Kinds of the action journal (z_logs.type).
enum journal_type {
    jt_system = 0, jt_create = 1, jt_change = 2, jt_view = 3, jt_refuse = 4, jt_delete_line = 5, jt_unlock = 6,
    jt_pay = 7, jt_print_bill = 8, jt_print_ticket = 9, jt_points_added = 10, jt_points_taken = 11,
    jt_print_receipt = 12, jt_shift_open = 13, jt_shift_close = 14, jt_interface_enter = 15,
    jt_interface_leave = 16, jt_password = 17, jt_delete = 18, jt_refund = 19, jt_check = 20, jt_employee_change = 21
};

// The names of the journal kinds as the log viewer offers them, indexed by journal_type.
QStringList journal_type_names();

// The numbered diagnostic log of the main thread. It exists from the first line on, before the main window; the
// main window's memo mirrors it once attached. A line is "n) text", n the number of lines held before it; above
// 1000 lines it is emptied first.
class TScreenLog : public QObject
{
    Q_OBJECT
public:
    static TScreenLog &instance();

    const QStringList &lines() const { return entries; }
    void add(const QString &text);
    void clear();
    // The memo shows the log from now on; a double click on it empties the log.
    void show_in(QPlainTextEdit *memo);

signals:
    void lineAdded(const QString &line);
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList entries;
};

// Adds a line to the screen log from any thread (a worker's line is passed to the main thread); never fails.
void write_screen_log(const QString &text);
// The text of a caught error.
QString error_text(const std::exception &error);
// Reports a caught error: the screen log gets text followed by the error's own text.
void report_error(const QString &text, const std::exception &error);
void report_error(const std::exception &error);
// "localLog.txt" in the per-user data folder; a failure is reported to the screen log, the file is never emptied.
void write_local_log(const QString &text);
// A row of z_logs on the main thread's journal connection "dbLogs" (a worker's row is passed to the main thread),
// its double quotes removed; a failure goes to the screen log.
void write_journal(const QString &text, int type);
// The per-user data folder, with a trailing separator.
QString get_user_data_folder();

// The user's documents folder without a trailing separator (a root gives ""); the home folder when there is none.
QString get_documents_folder();
// "Kumbrex_Error.log" in the user's documents folder.
QString error_log_path();
// One line of the error log for an exception that no handler caught.
void write_error_log(const QString &class_name, const QString &message);
// Writes the exception being handled to the error log; call it inside a catch block only.
void write_current_exception_to_error_log();

// The text with the values of passwords, cookies, tokens and hashes replaced by "***"; every log writer applies it.
QString redact_secrets(const QString &text);
