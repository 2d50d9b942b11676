#pragma once

#include <QObject>
#include <QString>

// The order store: orders, payments and shifts, the point passwords, the employee codes and the manager messages.
class TDM_WORK_BASE : public QObject
{
    Q_OBJECT
public:
    explicit TDM_WORK_BASE(QObject *parent = nullptr);

    // Whether a protected action may go ahead: asks the point password of column pwd_type on the keypad with
    // "Введите пароль для " + title (title already quoted by the caller). Without a password set, the features that
    // must be protected are refused with a message and every other one goes ahead. A cancelled prompt answers false.
    bool get_pwd_result(const QString &pwd_type, const QString &title);

    // The id, as text, of the employee whose code this is; "0" when none matches. Employees marked deleted are
    // skipped; of two with the same code the lower id wins.
    QString get_pwd_emp_result(const QString &pwd);

    // A message for the manager in z_manage_msg; a failure goes to the screen log and the caller goes on.
    void addNewManageMsg(const QString &msg);
};

extern TDM_WORK_BASE *DM_WORK_BASE;

// True when the point has no password in that column of s_automated_point (empty or "Null").
bool is_point_password_empty(const QString &pwd_type);

// Fills the core's slots that reach the order store; called once after the long-lived modules exist.
void register_work_base_slots();
