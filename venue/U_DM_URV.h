#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// One employee at work: the name and the time of the arrival as the list shows it.
struct urv_at_work_row
{
    QString name;
    QString time;
};

// Staff time tracking: each presentation of an employee's code records an arrival or, after an arrival, a departure.
class TDM_URV : public QObject
{
    Q_OBJECT
public:
    explicit TDM_URV(QObject *parent = nullptr);

    // The active user of this workplace with that code; 0 otherwise.
    int get_emp_id(const QString &pwd);
    void get_emp_name(int emp_id, QString &name);
    // "come" or "leave" as the employee's newest event; "none" without events.
    void get_last_action(int emp_id, QString &action);
    // Records one event (1 arrival, 0 departure); a failure goes to the screen log and answers false.
    bool do_event(int emp_id, int state);
    // The toggle: action "come" or "leave" as recorded, empty when nothing was.
    void emp_action(const QString &pwd, QString &emp_name, QString &action, QDateTime &dt);
    // The employees whose newest event is an arrival, newest arrival first.
    QList<urv_at_work_row> employees_at_work();

private:
    void report(const QString &statement, const std::exception &error);
};

extern TDM_URV *DM_URV;
