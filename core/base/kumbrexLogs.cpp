/*
 * Writes diagnostics to the screen log, the z_logs journal, localLog.txt and the error log in the
 * documents folder. The write functions redact the message on the calling thread; screen lines and
 * journal rows then go to the main thread, where the entries and the journal connection live. A
 * failed journal row or local log line is reported to the screen log, while a failure of the error
 * log itself is dropped.
 */
#include "core/base/kumbrexLogs.h"

#include "core/base/FormatSettings.h"
#include "core/base/SessionState.h"
#include "platform/SecretBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

QStringList journal_type_names()
{
    return {"Система", "Создание", "Изменение", "Просмотр", "Отказ", "Удаление позиции в счете",
            "Разблокировка счета", "Оплата счета", "Печать счета на оплату", "Печать подзаказника",
            "Начисленно баллов", "Снято баллов", "Печать счета об оплате", "Открытие смены", "Закрытие смены",
            "Вход в интерфейс", "Выход из интерфеса", "Ввод пароля", "Удаление", "Возврат", "Регистрация чека",
            "Смена сотрудника"};
}

TScreenLog &TScreenLog::instance()
{
    static TScreenLog log;
    return log;
}

void TScreenLog::add(const QString &text)
{
    // The test comes before the append, so the log can hold 1001 lines, numbered 0 to 1000; the
    // next line empties it and becomes "0) ".
    if (entries.size() > 1000)
        clear();
    const QString line = QString::number(entries.size()) + ") " + text;
    entries.append(line);
    emit lineAdded(line);
}

void TScreenLog::clear()
{
    entries.clear();
    emit cleared();
}

void TScreenLog::show_in(QPlainTextEdit *memo)
{
    // The lines held so far are copied first; the signals connected below then keep the memo in
    // step.
    memo->setPlainText(entries.join('\n'));
    connect(this, &TScreenLog::lineAdded, memo, &QPlainTextEdit::appendPlainText);
    connect(this, &TScreenLog::cleared, memo, &QPlainTextEdit::clear);
    // Mouse events of a text edit arrive at its viewport, so a filter on the memo itself would
    // miss the double click.
    memo->viewport()->installEventFilter(this);
}

bool TScreenLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        clear();
        // Returning true ends the event here, so the memo does not select a word as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Runs the work now on the main thread, or queues it there from a worker (which never waits for it).
template <typename Work> void on_main_thread(Work work)
{
    // Without an application object there is no event loop to queue to, and the work runs on the
    // calling thread. Queued work runs after the caller has moved on, so it must capture by value.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
    else
        work();
}

void insert_journal_row(const QString &text, int type)
{
    static const QString statement = QStringLiteral("INSERT INTO z_logs (dt,front_descr,userid,type) VALUES (NOW(),?,?,?)");
    // The false keeps this lookup from opening a closed connection; exec() then fails and the row
    // is reported to the screen log instead.
    QSqlQuery query(QSqlDatabase::database("dbLogs", false));
    query.prepare(statement);
    query.addBindValue(text);
    query.addBindValue(current_emp_id);
    query.addBindValue(type);
    if (!query.exec())
        write_screen_log("Ошибка при добавлении в журнал действий... " + query.lastError().text() + " " + statement);
}

// Appends one dated line; an existing file is only ever appended to.
bool append_dated_line(const QString &path, const QString &text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    // Empty text gives a blank line without a date.
    const QString line = text.isEmpty() ? QString() : date_time_to_str(QDateTime::currentDateTime()) + ": " + text;
    const QByteArray bytes = (line + '\n').toUtf8();
    // write() may only fill the buffer, so an error such as a full disk can first show up in
    // flush().
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString demangled(const char *name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void *)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                       std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

}

void write_local_log(const QString &text)
{
    // Logging is called while errors are being handled, so no exception may leave it.
    try {
        const QString folder = get_user_data_folder();
        QDir().mkpath(folder);
        QString error;
        if (!append_dated_line(folder + "localLog.txt", redact_secrets(text), &error))
            write_screen_log("Не удалось записать в localLog.txt: " + error);
    } catch (...) {
    }
}

void write_screen_log(const QString &text)
{
    try {
        on_main_thread([line = redact_secrets(text)] { TScreenLog::instance().add(line); });
    } catch (...) {
    }
}

QString error_text(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void report_error(const QString &text, const std::exception &error)
{
    write_screen_log(text + error_text(error));
}

void report_error(const std::exception &error)
{
    write_screen_log(error_text(error));
}

// The quotes are removed after redaction because the pattern needs them to find the end of a
// quoted value: from password="a b" without its quotes, only "a" would be masked.
void write_journal(const QString &text, int type)
{
    // The journal connection belongs to the main thread.
    on_main_thread([row = redact_secrets(text).remove('"'), type] { insert_journal_row(row, type); });
}

QString get_user_data_folder()
{
    return SecretBox::userDataFolder() + "/";
}

QString get_documents_folder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    while (folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

QString error_log_path()
{
    const QString folder = get_documents_folder();
    QDir().mkpath(folder);
    return folder + "/Kumbrex_Error.log";
}

void write_error_log(const QString &class_name, const QString &message)
{
    try {
        QString error;
        append_dated_line(error_log_path(),
                          class_name + " исключение с сообщением \"" + redact_secrets(message) + "\" ", &error);
    } catch (...) {
    }
}

void write_current_exception_to_error_log()
{
    // The type comes from the C++ runtime, so an exception that is not a std::exception is still
    // logged by its class name, with an empty message.
    const std::type_info *type = abi::__cxa_current_exception_type();
    const QString class_name = type ? demangled(type->name()) : QStringLiteral("unknown");
    QString message;
    try {
        // Rethrowing gives access to the exception object. With no exception being handled, a bare
        // throw would end the program.
        throw;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    write_error_log(class_name, message);
}

QString redact_secrets(const QString &text)
{
    // Group 1 is the whole word around one of the listed stems, group 2 the separator and group 3
    // the value, of which only the first two are kept: "user=ann&password=abc" becomes
    // "user=ann&password=***". The Unicode option lets \w match Cyrillic letters, so that a word
    // such as "пароль" is matched to its end.
    static const QRegularExpression secret(
        R"(((?:[\w-]*(?:pass|pwd|token|cookie|secret|api_?key|hash|sessid|парол)[\w-]*))("?\s*[=:]\s*)("[^"]*"|[^&\s;,"]+))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!text.contains(secret))
        return text;
    QString redacted = text;
    return redacted.replace(secret, R"(\1\2***)");
}
