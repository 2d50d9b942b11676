#pragma once

#include "orders/U_ORDER_SLOTS.h"
#include "platform/report/Report.h"

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

class IFprnM45;

// The print module: the printers by role and the documents of an order (bill, receipt, pre-payment receipt) from
// the templates of the reports folder, or as text lines on an ATOL register used as a printer. The documents read
// on the caller's connection, so the print queue's worker prints on its own; one document is filled and printed at
// a time, and what must wait for the main thread (a message box) comes after the document.
class TDM_PRINT : public QObject
{
    Q_OBJECT
public:
    explicit TDM_PRINT(QObject *parent = nullptr);

    // The printers installed when the module was made.
    QStringList list_prn;

    // The printer of the role "pre", "final" or "sub"; the system's default printer when the role has none set or
    // is another text.
    QString get_printer_by_role(const QString &role) const;

    // The bill; a failure is shown as "Печать счета на оплату! " + the error. An order without a header row prints
    // nothing.
    bool print_order(int order_id, const QSqlDatabase &con, bool print_note);
    // The receipt of the paid order; point_inf tells the points written off. A print failure raises.
    bool print_ord_pay(int order_id, const QSqlDatabase &con, const QString &point_inf, bool print_note);
    // The pre-payment receipt; a failure is shown as "Печать чека об предоплате! " + the error.
    bool printPrepay(int order_id, const QSqlDatabase &con);
    // The bill (type_ "pre") or the receipt ("post") as text lines on the ATOL register; nothing unless the
    // register is ready.
    bool print_order_on_ATOL(int order_id, const QSqlDatabase &con, bool print_note, const QString &type_);

    // The kitchen tickets ("sub") or the refusal tickets (any other type_) of the order's unprinted lines, one per
    // kitchen printer, each printer's lines marked printed once its ticket went out. A failure is shown to the
    // user; the lines not yet marked print again next time.
    bool print_sub_ord(int order_id, const QSqlDatabase &con, const QString &type_);
    // A ticket as text lines on the ATOL register; false, nothing printed, unless the register is ready. The
    // caller holds the document it belongs to.
    bool print_sub_ord_on_ATOL(const QStringList &head, const QStringList &body);

    // The slip of cash put into ("add") or taken out of the till; a failure is left unsaid.
    bool print_cash_operation(const QString &type_, const QString &org, const QString &client, const QString &value,
                              const QString &employee, const QString &comment, const QString &number,
                              const QString &type_in_out);
    // The slip of a client's deposit top-up; a failure is shown as "Ошибка печати чека пополнения депозита! ".
    bool print_depositadd(const QString &Aemployee_id, const QString &Aclient_id, const QString &Avalue,
                          const QSqlDatabase &con);
    // The QR code a customer scans to pay the sum; a failure is shown as "Ошибка печати QR кода (счета на оплату)! ".
    bool print_qrcode(const QString &Aqrcode, const QString &Asum);

    // The warehouse request document the back office numbered, its lines as given; a failure raises to the caller.
    bool print_doc_request(const QString &req_num, const QString &client_name, const doc_request_table &mem,
                           const order_header_struct &header);
    // A shelf label of an item (type_ "items", b_id an s_items id) or of one of its barcodes (any other type_, b_id
    // an s_shtrih id) on the printer named, page_count times when above 0; rg_type 0 the plain label, 1 with
    // description and old price, 2 the small one. False, nothing printed, for an unknown id; a print failure
    // raises.
    bool print_sticker(int b_id, const QString &type_, const QString &printer_name, int rg_type, int page_count,
                       int price_id);
    // The barcode ticket of a timed table session; a print failure raises.
    bool print_tarif_barcode(int orderid);

    // "checkFR_OK" when the ATOL register answers; otherwise why not.
    QString getFR_ATOLstatus(IFprnM45 *fr_ole);

    // --- Fiscal registration (U_DM_PRINT_FISCAL.cpp); each routine holds its register for the whole operation ---

    // Registers the saved order's check for the operation ("sale", "return") on the register kind in use: result
    // "ok" when registered or none is needed, otherwise the error, shown to the user. The caller commits the order
    // only on "ok".
    void print_fiscal_check(int order_id, const QString &operation, QString &result);
    // "checkFR_OK" when the Shtrih-M register can take a check; otherwise why not.
    QString getFRstatus();
    QString printOnFRShtrih(int order_id, const QString &type_);
    // The ATOL register's check, on the driver object given.
    QString printOnFR_ATOL(int order_id, IFprnM45 *fr_ole, const QString &type_);
    // The test check of a micro-F register on drv_micro_f: one position, sum in cents.
    bool micro_F(const QString &sname, double sum, int quantity, int typepaycheck);

    // --- The fiscal register on a COM port, through fr_port_driver (PortRegister.cpp) ---

    // "checkFR_OK" when the register answers; leaves it disconnected with the port and rate set.
    QString getFR_PORTstatus();
    // Registers the saved order's check ("sale" or "return"): "ok" or an error text.
    QString printOnFR_PORTShtrih(int order_id, const QString &type_);

    // --- The iKKM register over its HTTP API (IkkmRegister.cpp); iKKMip is its host with an optional port ---

    // The register's answer to "/apicheck" for the key: "0" ready, a code, or empty without an answer.
    QString getFR_iKKMstatus(const QString &ip, const QString &apikey);
    // The text of the register's answer code; "ok" for 0 and above.
    QString getIKKMErr(const QString &code);
    // Registers the saved order's cash check ("sale" or another operation for a return): "ok" or an error text.
    QString printOniKKM(int order_id, const QString &type_);

    // --- Cash put into ("in") or taken out of the till (any other type_) on the register (FiscalCashMoney.cpp) ---

    // On the register kind in use, value in whole currency units: true when the register accepted it.
    bool FR_money(const QString &type_, int value);
    // On the Shtrih-M register (drv_fr); leaves it connected.
    bool FR_money_action(const QString &type_, int value);
    // On the ATOL register object given; a register that is not ready answers false without a message.
    bool FR_money_atoll(IFprnM45 *fr_ole, const QString &type_, int value);

private:
    // What a document leaves to do once it is printed and the module free again.
    struct TDocumentOutcome
    {
        bool printed = false;
        QString message;       // shown to the user
        QString journal;       // journaled with journal_type
        int journal_type = 0;
    };

    // Fills and prints one document under the module's lock, then journals it and shows its message; a failure is
    // shown as failure_text + the error (also in the screen log with log_failure), or raised when failure_text is
    // empty.
    bool run_document(const std::function<TDocumentOutcome()> &fill_and_print, const QString &failure_text,
                      bool log_failure = false);
    // Fills and prints one document whose failure the action goes on without; the failure leaves its line in the
    // screen log and false.
    bool run_document_quietly(const std::function<TDocumentOutcome()> &fill_and_print);
    TDocumentOutcome fill_and_print_bill(int order_id, const QSqlDatabase &con);
    TDocumentOutcome fill_and_print_receipt(int order_id, const QSqlDatabase &con, const QString &point_inf);
    TDocumentOutcome fill_and_print_prepay(int order_id, const QSqlDatabase &con);
    TDocumentOutcome print_on_atol(int order_id, const QSqlDatabase &con, const QString &type_);
    // Loads the template, hands the variables and the lines as f_data_set and prints on the role's printer.
    TDocumentOutcome print_slip(const QString &template_file, const QList<std::pair<QString, QVariant>> &variables,
                                const QString &role, const QString &document_name,
                                const ReportData &lines = ReportData());
    TDocumentOutcome fill_and_print_tickets(int order_id, const QSqlDatabase &con, bool kitchen);
    // The installed printer a kitchen's system name reaches: itself, its share name, or else the "sub" printer;
    // each fall-back goes to the screen log.
    QString kitchen_printer(const QString &sysname) const;

    // The variables every document of an order shows: point, number, date, employee, client, table and guests.
    void fill_order_head(const QSqlRecord &header);
    // The sums before discount and service, of the service and discount and the total; clear_label is the label
    // memo of the sum before them.
    void fill_sums(const QSqlRecord &header, const QString &clear_label);
    // The order's line groups as f_data_set, with the discount and service percents blanked when they differ.
    ReportData attach_order_lines(int order_id, const QSqlDatabase &con);
    // Prepares the loaded report and prints it on the role's printer. A file printer writes into Kumbrex_Check: a
    // bill's or receipt's copy under copy_ending with save_loc_check, any other document under its printer and
    // template.
    void prepare_and_print(const QString &role, const QString &copy_ending, const QString &document_name);
    void prepare_and_print_on(const QString &printer, const QString &copy_ending, const QString &document_name);
    static void finish(const TDocumentOutcome &outcome);

    QMutex document_lock;   // one report object: a document at a time
    Report report;
};

extern TDM_PRINT *DM_PRINT;

// 1 when the payment the dialog just took needs no fiscal check; the fiscal dispatcher reads it.
extern int non_fiscal_payment;

// Fills the order-taking slots of the documents; called once after the long-lived modules exist.
void register_print_slots();
