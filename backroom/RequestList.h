#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The day's requests as the back office lists them, and the shop import, for the request list.
namespace RequestList {

// The list's filters by the tags of their buttons.
enum filter { unprocessed = -1, processed = 0, assigned = 1, printed = 2, paid = 3, all = 4 };

// The condition the back office expects in `param`, made of typed values only: the point, the chain status (0 for
// "Все") and the day.
QString param(int filter_tag, int ap_id, int status_id, const QDate &day);

// One row of the list.
struct row
{
    QString status_color;
    int id = 0;
    int client_id = 0;
    int status = 0;
    QString datet;
    QString client_name;
    int ap_id = 0;
    QString ap_name;
    QString status_name;
    QString system_status;
    QString dt;
    int order_id = 0;
};

// The rows of a get_list answer appended to rows, one object a line; a line with a non-number where a number
// belongs throws, the rows before it staying.
void read_rows(const QString &answer, QVector<row> &rows);

// Signs in, then asks the list of this point (known once signed in) for the filter; the answer.
QString fetch(int filter_tag, int status_id, const QDate &day);
// The same for a condition as given.
QString fetch(const QString &condition);

// The shop import's form fields, and its start: the shift's opening (MySQL the exact time, SQLite its day at
// midnight; now without a shift).
QStringList import_fields(const QString &dtfom, int ap_id, int emp_id);
QString import_start();
// Posts the import when the internet answers: "" when it went out, else the message to show.
QString send_import();

}
