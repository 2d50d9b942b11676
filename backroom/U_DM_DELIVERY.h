#pragma once

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <stdexcept>

class QStandardItemModel;

// The goods receipts of the back office: the downloaded documents d_receipt / t_receipt, the work copy of the one
// being edited (tmp_d_receipt / tmp_t_receipt) and the exchange with the back office's warehouse script. Work lines
// keep is_saved: 0 a line the back office does not hold yet, 1 one it holds, 2 one it holds marked for deletion.
class TDM_DELIVERY : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *warehouse_script = "/company/warehouse/warehouse.php";
    static constexpr int time_out_ms = 10000;

    // A line refused before it is written: the message says why.
    class ELineRefused : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // What the work header holds besides its lines; the references are ids, -1 or 0 for none.
    struct THeader
    {
        QString idout;
        QString idlink;
        QDateTime dt;
        int employeeid = -1;
        int organizationid = 0;
        int clientid = 0;
        int warehouseid = 0;
        int type_inout = 0;
        QString note;
        QString total;
    };

    enum class TPostResult { Saved, NoInternet, Refused, Failed };

    // The lists the warehouse screen and its dialogs show, each kept here as a model and re-read on demand. The
    // reference lists hold the columns id and name; the documents and the lines their shown columns first.
    enum class TList { Documents, Lines, Organizations, Warehouses, Clients, TypesInout, Items, Units, Employees };

    // A stored document of the documents list.
    struct TStoredDocument
    {
        int id = 0;
        THeader header;
        bool conducted = false;
    };

    // A line of the lines list, as the line dialog takes it.
    struct TLine
    {
        int id = 0;
        int itemid = 0;
        int unit_id = 0;
        QString quantity;
        QString price;
    };

    explicit TDM_DELIVERY(QObject *parent = nullptr);

    QSqlDatabase connection() const;

    // Empties both work tables and puts one header row for a new document; answers its id (max + 1, 1 when none).
    int init_create();
    // Copies a stored document and its lines (as lines the back office holds) into the emptied work tables.
    void open_document(int id);
    void clear_work();

    // Adds (line_id 0) or changes a line from its typed texts; a new line keeps is_saved 0 when changed. Refuses a
    // quantity or sum that is no number, and a quantity of 0. Answers the header's new total.
    QVariant save_line(int line_id, int document_id, int item_id, const QString &quantity, int unit_id,
                       const QString &total);
    // One line: a new one goes at once, a stored one is marked for deletion. Answers the header's new total.
    QVariant delete_line(int document_id, int line_id);
    // Every line: new ones go at once, stored ones are marked for deletion; the header total becomes empty.
    void delete_all(int document_id);
    // Whether the work copy has lines the back office does not know about yet (new or marked for deletion).
    bool has_unsent_changes(int document_id) const;
    void update_header(int document_id, const THeader &header);

    // Sends the work copy and, once both answers are read, rewrites the local copy of the stored document in one
    // transaction. document_new: the back office has no id for it yet (sent with an empty iddoc and "front").
    // stored_conducted: the opened document was conducted, so an unticked box cancels its conduct.
    TPostResult post_receipt_document(const QString &operation, int document_id, bool document_new,
                                      bool conduct_ticked, bool stored_conducted, QString *message = nullptr);
    // The id the back office gave the document of the last accepted save.
    int saved_document_id() const { return savedId; }

    QStandardItemModel *list(TList which) const;
    // Re-reads a list; the lines are those of the document given to set_lines_document.
    void reread(TList which);
    void set_lines_document(int document_id);
    TStoredDocument document_at(int row) const;
    TLine line_at(int row) const;
    // The unit of an item's measurement: its id when it is a number, else the unit of that name, else 0.
    int unit_of(const QString &measurement) const;
    // The price types of the item browser: id 0, the items' own prices, under that name first.
    QList<QPair<int, QString>> price_types(const QString &own_prices) const;
    // The id and name of a row of a reference list, and the row of an id (-1 when none).
    static int id_at(const QStandardItemModel *list, int row);
    static QString name_of(const QStandardItemModel *list, int id);
    static int row_of(const QStandardItemModel *list, int id);

    // The sent price of a line: total / quantity in its shortest exact decimal form with ".".
    static QString line_price(double total, double quantity);
    // The conduct field of the save.
    static QString conduct_field(bool ticked, bool document_new, bool stored_conducted);
    // A "conducted" value of the back office: a true literal or a non-zero number.
    static bool reads_true(const QVariant &value);

private:
    void empty_table(const QString &table);
    QVariant recount_total(int document_id);
    // The header's members then "t_receipt"; a new document's code is "front".
    QString fields_json(int document_id, bool document_new);

    void fill(TList which, const QString &statement, const QVariantList &values);

    int savedId = 0;
    int linesDocument = 0;
    QList<QStandardItemModel *> lists;
};

// Created on the first opening of the warehouse screen and kept for the rest of the run.
extern TDM_DELIVERY *DM_DELIVERY;
