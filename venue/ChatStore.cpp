/*
 * Reads and updates the chat table on behalf of one point. The contact lists put names from the
 * base tables together with unread counts gathered in one grouped query. A conversation is picked
 * by a condition and a matching list of four values, which reading and marking share, so both
 * cover the same messages.
 */
#include "venue/ChatStore.h"

#include "core/database/U_DM_BASE.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

namespace {

// A NULL viewed counts as unread.
const QString unread_condition = QStringLiteral("to_ap=? AND COALESCE(viewed,0)=0");

// Both forms hold four placeholders, to be filled by conversation_values for the same group. The
// outer brackets keep the OR in one piece if a caller adds to the condition.
QString conversation_condition(int group)
{
    return group == chat_points_group
               ? QStringLiteral("((from_ap=? AND to_ap=?) OR (from_ap=? AND to_ap=?))")
               : QStringLiteral("((from_employee=? AND to_ap=?) OR (to_employee=? AND from_ap=?))");
}

QVariantList conversation_values(int group, int contact, int this_point)
{
    // With contact 7 and point 2 the points' group binds 7, 2, 2, 7: from 7 to 2, or from 2 to 7.
    // The other form names the contact first in both halves, so it binds 7, 2, 7, 2.
    return group == chat_points_group ? QVariantList{contact, this_point, this_point, contact}
                                      : QVariantList{contact, this_point, contact, this_point};
}

// The unread count of each sender in the column.
QHash<int, int> unread_by(const QString &column, int this_point)
{
    QHash<int, int> counts;
    // A column name can't be bound, so it is joined into the text and must stay a fixed name from
    // the code. Without the NULL test, messages that have no sender in this column would be
    // counted under key 0.
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT " + column + ", COUNT(*) FROM chat WHERE " + unread_condition + " AND "
                                    + column + " IS NOT NULL GROUP BY " + column,
                                {this_point});
    while (query.next())
        counts.insert(query.value(0).toInt(), query.value(1).toInt());
    return counts;
}

QList<chat_contact> contacts(const QString &statement, const QHash<int, int> &unread)
{
    QList<chat_contact> result;
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement);
    while (query.next()) {
        const int id = query.value(0).toInt();
        // A sender with nothing unread is absent from the hash, and value() then gives 0.
        result << chat_contact{id, query.value(1).toString(), unread.value(id)};
    }
    return result;
}

// MySQL answers a date and time, SQLite its text.
QString dt_text(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
    return value.toString();
}

}

QList<chat_contact> ChatStore::points(int this_point)
{
    return contacts(QStringLiteral("SELECT id, name FROM s_automated_point ORDER BY name, id"),
                    unread_by("from_ap", this_point));
}

QList<chat_contact> ChatStore::employees(int this_point)
{
    const QHash<int, int> unread = unread_by("from_employee", this_point);
    // The account is put in by hand ahead of the sorted users; its count comes from messages whose
    // from_employee is -3.
    return QList<chat_contact>{{chat_account_contact, QStringLiteral("[Аккаунт]"), unread.value(chat_account_contact)}}
           + contacts(QStringLiteral("SELECT id, name FROM s_employee WHERE isuser=1 AND COALESCE(mark_deleted,0)=0 "
                                     "ORDER BY name, id"),
                      unread);
}

QList<chat_message> ChatStore::conversation(int group, int contact, int this_point)
{
    QList<chat_message> result;
    // The id settles the order of messages that share the same time.
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT id, msg, dt, to_ap FROM chat WHERE " + conversation_condition(group)
                                    + " ORDER BY dt, id",
                                conversation_values(group, contact, this_point));
    while (query.next())
        result << chat_message{query.value(0).toInt(), query.value(1).toString(), dt_text(query.value(2)),
                               query.value(3).toInt()};
    return result;
}

void ChatStore::mark_viewed(int group, int contact, int this_point)
{
    run_query(DM_BASE->dbConnect(), "UPDATE chat SET viewed=1 WHERE " + conversation_condition(group),
              conversation_values(group, contact, this_point));
}

int ChatStore::row_count()
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), QStringLiteral("SELECT COUNT(*) FROM chat"));
    return query.next() ? query.value(0).toInt() : 0;
}

void ChatStore::store_sent(int group, int contact, int this_point, const QString &id, const QString &dt,
                           const QString &msg)
{
    const QString target = group == chat_points_group ? QStringLiteral("to_ap") : QStringLiteral("to_employee");
    // Stored as viewed at once, since this point wrote the message itself.
    run_query(DM_BASE->dbConnect(),
              "INSERT INTO chat (id, from_ap, " + target + ", msg, dt, viewed) VALUES (?,?,?,?,?,1)",
              {id, this_point, contact, msg, dt});
}
