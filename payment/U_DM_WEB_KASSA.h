#pragma once

#include "platform/report/Report.h"

#include <QObject>
#include <QString>

class QJsonArray;

// The answer of the online fiscal library's routines while the library is not in the program folder.
inline const QString web_kassa_not_loaded = QStringLiteral("Не удалось загрузить библиотеку WEB_Kassa.dll");

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TDM_WEB_KASSA : public QObject
{
    Q_OBJECT
public:
    explicit TDM_WEB_KASSA(QObject *parent = nullptr);

    // Registers the saved order's check through the library: a sale (type_ "sale") or a refund; the fiscal number
    // goes into d_ofd_numbers on the caller's transaction. "ok" also for an order paid by a type without a check
    // (after a message) and for a number that could not be stored (the check stands); otherwise why not, empty
    // when the library has no check entry.
    QString printCheckWebKassa_dll(int order_id, const QString &type_);
    // Money put into (type_ "in") or taken out of the till through the library, a whole amount: true when the
    // library took it. An operation without internet is tried all the same after a message.
    bool moneyOperation_dll(const QString &type_, int value);
    // The library's X ("XReport") or Z ("ZReport") report for the paper width (paper_58), previewed from its text
    // for printing on the printer of the role "final": "ok" or why not.
    QString getXZReport_dll(const QString &report_type);

    // Asks the service at the option web_kassa_domen for the account's token ("api/Authorize") and stores the
    // token, the login and the password (both kept protected): true when stored. The password goes only to an
    // https address or to plain http on this machine; any other address is refused with a message.
    bool getWebKassaToken(const QString &login, const QString &password);

    // The service's text for an error code; "error" for a code it does not give.
    static QString getWebKassaErrorText(int code);
    // The service's errors in turn: with type_ "get" their "Code:Text" lines (CR LF after each) are the answer, with
    // any other type_ each is shown; an empty Text is the code's own text. An error with Code 12 (the shift closed
    // already) answers "ok" and ends; one without Code or Text shows "Не удалось распознать ошибку!" and ends.
    static QString showWebKassaErrors(const QJsonArray &errors, const QString &type_);

private:
    // The report text in the library's font and whole size, from the reports folder's template or a page of ours.
    void print_xz_report(const QString &font, const QString &size, const QString &text);

    Report frxReport;
};

extern TDM_WEB_KASSA *DM_WEB_KASSA;
