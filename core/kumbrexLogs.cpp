/*
 * Sends diagnostic texts to the main window's memo, or to stderr while that window does not exist,
 * and inserts action records into z_logs over the journal connection. A failed insert is reported
 * through write_screen_log, which uses no database, so reporting cannot fail the same way again.
 */
#include "core/kumbrexLogs.h"

#include "core/U_DM_BASE.h"
#include "core/U_MAIN.h"
#include "platform/SecretBox.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

void write_screen_log(const QString &text)
{
    if (FM_MAIN)
        FM_MAIN->Memo1->appendPlainText(text);
    else
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void write_local_log(const QString &text)
{
    write_screen_log(text);
}

void write_journal(const QString &text, int type)
{
    if (!DM_BASE)
        return;
    QSqlQuery query(DM_BASE->dbLogs());
    query.prepare("INSERT INTO z_logs (dt,front_descr,userid,type) VALUES (NOW(),?,?,?)");
    // Double quotes are dropped from the stored text.
    query.addBindValue(QString(text).remove('"'));
    query.addBindValue(current_emp_id);
    query.addBindValue(type);
    if (!query.exec())
        write_screen_log("Ошибка при добавлении в журнал действий... " + query.lastError().text() + " "
                         + query.lastQuery());
}

QString get_user_data_folder()
{
    return SecretBox::userDataFolder() + "/";
}
