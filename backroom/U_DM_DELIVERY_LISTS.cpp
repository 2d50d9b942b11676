/*
 * Fills the in-memory models behind the warehouse screen from the database and turns their rows
 * back into typed values. A re-read picks the query for a list and replaces the rows of the
 * existing model; the row readers then work on that model by fixed column positions, so each
 * select text and its column enum must change together. The lines list also depends on
 * linesDocument, which has to be set before the lines are read. The remaining functions translate
 * between ids, names, units and rows.
 */
#include "backroom/U_DM_DELIVERY.h"

#include "core/base/U_MULTILANG.h"
#include "core/database/ConnectionStatements.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

namespace {

// The documents list: the shown columns 1 to 11, then the ids the editor takes.
const QString documents_select =
    "SELECT dr.id, dr.idout, dr.dt, so.name, dr.idlink, sw.name, sc.name, sio.name, dr.conducted, dr.total, se.name, "
    "dr.note, dr.employeeid, dr.organizationid, dr.clientid, dr.warehouseid, dr.type_inout FROM d_receipt dr "
    "LEFT JOIN s_organizations so ON so.id=dr.organizationid LEFT JOIN s_warehouse sw ON sw.id=dr.warehouseid "
    "LEFT JOIN s_employee se ON se.id=dr.employeeid LEFT JOIN s_clients sc ON sc.id=dr.clientid "
    "LEFT JOIN s_type_inout sio ON sio.id=dr.type_inout ORDER BY 1 DESC";
// Positions in documents_select, counted from 0; the names without a number continue from
// DocEmployee, so DocOrganization is 13 and DocTypeInout 16. A column inserted in the select
// shifts every position after it.
enum TDocumentColumn { DocId = 0, DocIdout = 1, DocDt = 2, DocIdlink = 4, DocConducted = 8, DocTotal = 9,
                       DocNote = 11, DocEmployee = 12, DocOrganization, DocClient, DocWarehouse, DocTypeInout };
const QStringList document_titles = {"Код документа", "Дата",    "Организация", "№ документа",
                                     "Склад",         "Поставщик", "Статья расходов", "Проведен",
                                     "Сумма",         "Автор документа", "Комментарий"};

// The lines of the edited document: the shown columns 0 to 3, then what the line dialog takes.
const QString lines_select =
    "SELECT si.name, tr.quantity, su.name, tr.total, tr.id, tr.itemid, tr.measureid, si.measurement "
    "FROM tmp_t_receipt tr LEFT JOIN s_items si ON si.id=tr.itemid "
    "LEFT JOIN s_units_of_measurement su ON su.id=tr.measureid WHERE tr.documentid=? AND is_saved<>2 ORDER BY tr.id";
// LineUnit is the unit stored with the line, LineMeasurement the one of the item itself, which
// line_at falls back on when the line has none.
enum TLineColumn { LineQuantity = 1, LineTotal = 3, LineId = 4, LineItem = 5, LineUnit = 6, LineMeasurement = 7 };
const QStringList line_titles = {"Товар", "Кол-во", "Ед. изм.", "Сумма"};

QString caption(int entry, const QString &built_in)
{
    return dictionary_caption(4, entry, built_in);
}

// A row or column outside the model gives an invalid value, which the callers' conversions turn
// into 0 or an empty text.
QVariant cell(const QStandardItemModel *list, int row, int column)
{
    return list->index(row, column).data(Qt::EditRole);
}

// NULL and empty text become the given "none"; a stored 0 stays 0, even where none is -1.
int id_value(const QVariant &value, int none)
{
    return value.isNull() || value.toString().isEmpty() ? none : value.toInt();
}

}

// The enum value is the index, so the order of TList must match the order of the models in lists.
QStandardItemModel *TDM_DELIVERY::list(TList which) const
{
    return lists[int(which)];
}

// The query runs before the model is touched, so an exception from it leaves the old rows in
// place. The model object itself is kept, which lets attached views and combo boxes go on using
// it.
void TDM_DELIVERY::fill(TList which, const QString &statement, const QVariantList &values)
{
    QSqlQuery rows = run_query(connection(), statement, values);
    QStandardItemModel *model = list(which);
    model->removeRows(0, model->rowCount());
    const int columns = rows.record().count();
    // Taken from the query and not from a row, so that an empty result still has columns for the
    // headings.
    model->setColumnCount(columns);
    while (rows.next()) {
        QList<QStandardItem *> items;
        for (int column = 0; column < columns; ++column) {
            auto *item = new QStandardItem;
            // The value keeps its database type; document_at relies on this to recognise a real
            // date and time.
            item->setData(rows.value(column), Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
}

void TDM_DELIVERY::reread(TList which)
{
    // In the order of TList from Organizations on: Clients is 4, less 2 for Organizations gives
    // index 2, "s_clients".
    static const QStringList references = {"s_organizations", "s_warehouse", "s_clients", "s_type_inout"};
    switch (which) {
    case TList::Documents:
        fill(which, documents_select, {});
        // Runs after the fill because a heading can be set only on an existing column. The first
        // title goes to column 1, leaving the id in column 0 without one.
        for (int column = 0; column < document_titles.size(); ++column)
            list(which)->setHeaderData(column + 1, Qt::Horizontal, caption(column + 1, document_titles[column]));
        return;
    case TList::Lines:
        fill(which, lines_select, {linesDocument});
        // Caption entries 12 to 15 follow the 11 used for the documents.
        for (int column = 0; column < line_titles.size(); ++column)
            list(which)->setHeaderData(column, Qt::Horizontal, caption(column + 12, line_titles[column]));
        return;
    case TList::Organizations:
    case TList::Warehouses:
    case TList::Clients:
    case TList::TypesInout:
        fill(which, "SELECT id, name FROM " + references[int(which) - int(TList::Organizations)] + " ORDER BY id", {});
        return;
    case TList::Items:
        fill(which, "SELECT id, name FROM s_items WHERE isgroup=0 ORDER BY name", {});
        return;
    case TList::Units:
        fill(which, "SELECT id, name FROM s_units_of_measurement ORDER BY id", {});
        return;
    case TList::Employees:
        fill(which, "SELECT id, name FROM s_employee ORDER BY id", {});
        return;
    }
}

// The id is stored before the re-read, which binds it to the query; later re-reads of the lines
// stay with this document.
void TDM_DELIVERY::set_lines_document(int document_id)
{
    linesDocument = document_id;
    reread(TList::Lines);
}

// Reads the model and not the database, so the answer is as old as the last re-read of the
// documents.
TDM_DELIVERY::TStoredDocument TDM_DELIVERY::document_at(int row) const
{
    const QStandardItemModel *documents = list(TList::Documents);
    TStoredDocument document;
    document.id = cell(documents, row, DocId).toInt();
    document.header.idout = cell(documents, row, DocIdout).toString();
    document.header.idlink = cell(documents, row, DocIdlink).toString();
    const QVariant dt = cell(documents, row, DocDt);
    // A date may arrive as text: "2024-03-05 14:30:00.000" is cut to its first 19 characters to
    // fit the pattern.
    document.header.dt = dt.typeId() == QMetaType::QDateTime ? dt.toDateTime()
                                                              : QDateTime::fromString(dt.toString().left(19),
                                                                                      "yyyy-MM-dd HH:mm:ss");
    // A text with a date alone, such as "2024-03-05", fails above and is taken as midnight of that
    // day.
    if (!document.header.dt.isValid())
        document.header.dt = QDateTime(QDate::fromString(dt.toString().left(10), "yyyy-MM-dd"), QTime(0, 0));
    document.header.employeeid = id_value(cell(documents, row, DocEmployee), -1);
    document.header.organizationid = id_value(cell(documents, row, DocOrganization), 0);
    document.header.clientid = id_value(cell(documents, row, DocClient), 0);
    document.header.warehouseid = id_value(cell(documents, row, DocWarehouse), 0);
    document.header.type_inout = id_value(cell(documents, row, DocTypeInout), 0);
    document.header.total = cell(documents, row, DocTotal).toString();
    document.header.note = cell(documents, row, DocNote).toString();
    document.conducted = cell(documents, row, DocConducted).toInt() == 1;
    return document;
}

// The list holds no price, so it is worked out from the sum: a total of 25 for a quantity of 10
// gives 2.5. A quantity of 0 gives an empty price, which avoids the division.
TDM_DELIVERY::TLine TDM_DELIVERY::line_at(int row) const
{
    const QStandardItemModel *lines = list(TList::Lines);
    TLine line;
    line.id = cell(lines, row, LineId).toInt();
    line.itemid = cell(lines, row, LineItem).toInt();
    const QVariant unit = cell(lines, row, LineUnit);
    line.unit_id = unit.isNull() ? unit_of(cell(lines, row, LineMeasurement).toString()) : unit.toInt();
    const double quantity = cell(lines, row, LineQuantity).toDouble();
    line.quantity = cell(lines, row, LineQuantity).toString();
    line.price = quantity == 0 ? QString() : line_price(cell(lines, row, LineTotal).toDouble(), quantity);
    return line;
}

// A numeric text such as "3" is answered as it is, without checking that such a unit exists; other
// text costs a query by name.
int TDM_DELIVERY::unit_of(const QString &measurement) const
{
    bool number = false;
    const int id = measurement.toInt(&number);
    if (number)
        return id;
    QSqlQuery unit = run_query(connection(), "SELECT id FROM s_units_of_measurement WHERE name=?", {measurement});
    return unit.next() ? unit.value(0).toInt() : 0;
}

QList<QPair<int, QString>> TDM_DELIVERY::price_types(const QString &own_prices) const
{
    QList<QPair<int, QString>> types = {{0, own_prices}};
    QSqlQuery rows = run_query(connection(), "SELECT id, name FROM s_prices_types ORDER BY id");
    while (rows.next())
        types << qMakePair(rows.value(0).toInt(), rows.value(1).toString());
    return types;
}

// A row of -1, which a combo box reports when nothing is chosen, gives 0.
int TDM_DELIVERY::id_at(const QStandardItemModel *list, int row)
{
    return row >= 0 && row < list->rowCount() ? cell(list, row, 0).toInt() : 0;
}

QString TDM_DELIVERY::name_of(const QStandardItemModel *list, int id)
{
    const int row = row_of(list, id);
    return row < 0 ? QString() : cell(list, row, 1).toString();
}

// Answers the first match of a scan from the top. Its -1 can go straight to a combo box, where it
// clears the choice.
int TDM_DELIVERY::row_of(const QStandardItemModel *list, int id)
{
    for (int row = 0; row < list->rowCount(); ++row)
        if (cell(list, row, 0).toInt() == id)
            return row;
    return -1;
}
