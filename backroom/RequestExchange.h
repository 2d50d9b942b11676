#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// A delivery request's system status, the back office's `closed` mirrored into df_request.closed.
enum request_system_status { rs_unprocessed = 0, rs_processed = 1, rs_printed = 2, rs_paid = 3, rs_deleted = 4 };

// The request being edited.
struct request_header_type
{
    int request_id = 0;   // 0 for a new request
    int client_id = 0;
    QString tel;
    QString adress;
    QString note;
    int ap_id = 0;        // the point that fulfils it
    int status_id = 0;    // the chain's own status (s_request_status)
    int status = 0;       // the request_system_status read with it
    int menu_id = 0;      // the menu of ap_id; 0 the whole catalogue
};

// One item line of the edited request.
struct request_item
{
    int num = 0;
    int itemid = 0;
    QString name;
    double quantity = 0;
    double price = 0;
    double sum = 0;
    QString note;
    int old = 0;   // 1: read from the back office, already stored there
};
using request_item_store = QVector<request_item>;

// A request as the back office answered it.
struct request_read
{
    request_header_type header;
    QString client_name;
    QString ap_name;
    QString status_name;
    QString note_shown;   // the note with its line breaks back
    QDateTime dt;
    request_item_store items;
};

// The exchange with the back office's request script and the local rows it touches. Every exchange first checks
// the sign-in and the internet connection and throws the message of the one that fails; the caller shows it.
namespace RequestExchange {

constexpr char script[] = "/front/php_local/request.php";
constexpr int time_out = 10000;

// The texts as they are sent: quotes and apostrophes removed, tabs as blanks; line breaks become blanks in the
// address and "<br>" in the note.
QString clean_phone(const QString &text);
QString clean_address(const QString &text);
QString clean_note(const QString &text);

// The request of that id; false when the back office holds none. Throws the sign-in, internet and number errors.
bool get(int request_id, request_read &read);

// The form fields of a new request and of a change (only the lines added since it was read).
QStringList add_fields(const request_header_type &header, const request_item_store &items, const QDateTime &dt,
                       int emp_id, int create_ap_id);
QStringList update_fields(const request_header_type &header, const request_item_store &items, const QDateTime &dt);

// One line of an answer as its object; another text throws.
QJsonObject answer_object(const QString &line);
// A member of an answer's object as text, and as a whole number: another text throws, but "null" or nothing is 0
// when null_is_zero.
QString answer_text(const QJsonObject &object, const QString &key);
int answer_int(const QJsonObject &object, const QString &key, bool null_is_zero = false);

// Posts the fields after the checks; the answer of the back office.
QString post(const QStringList &fields);

// Whether an add or update answer is a success, with the request's number from its second line.
bool answer_ok(const QString &answer, QString &number);

// Sends the request's new system status for the local order; true when the back office took it. A deletion
// sends no idlink.
bool update_status(int request_id, int order_id, const QString &idlink, int status, bool with_idlink = true);

// --- Local rows, on the main connection; errors are thrown -----------------------------------------------------

// d_order.request_id of the order, 0 for none.
int order_request_id(int order_id);
// The order's creation time as "yyyy-mm-dd hh:nn:ss".
QString order_idlink(int order_id);
void link_order(int order_id, int request_id);
// Whether a local order was already made from the request.
bool request_has_order(int request_id);
void mirror_status(int request_id, int status);
// The unprocessed requests the point is to fulfil.
int unprocessed_count(int ap_id);
// s_automated_point.menuid of the point, 0 when it has none.
int point_menu_id(int ap_id);

struct choice_row
{
    int id = 0;
    QString name;
    int menuid = 0;
};
QList<choice_row> points();
QList<choice_row> statuses();

struct client_contact
{
    QString name;
    QString phone;
    QString address;
};
client_contact client(int client_id);

}
