#pragma once

#include <QList>
#include <QString>

// The contact groups of the chat; the account is a contact of the employees' group.
constexpr int chat_points_group = -1;
constexpr int chat_employees_group = -2;
constexpr int chat_account_contact = -3;

// One contact of the tree with the count of its messages to this point not yet shown.
struct chat_contact
{
    int id = 0;
    QString name;
    int unread = 0;
};

// One message of a conversation; income is the receiving point.
struct chat_message
{
    int id = 0;
    QString msg;
    QString dt;
    int income = 0;
};

// The local chat table of this point. Every call raises on a database error.
namespace ChatStore {
QList<chat_contact> points(int this_point);
// The account first, then the active users.
QList<chat_contact> employees(int this_point);
// The conversation with the contact of the group, oldest first.
QList<chat_message> conversation(int group, int contact, int this_point);
// Marks the conversation's messages shown.
void mark_viewed(int group, int contact, int this_point);
int row_count();
// A message the back office accepted, under its id and time.
void store_sent(int group, int contact, int this_point, const QString &id, const QString &dt, const QString &msg);
}
