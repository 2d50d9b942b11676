// The order store: saving, rewriting and re-summing orders, their numbers and barcodes, and its small lookups.
#include "orders/U_WORK_BASE.h"

#include "core/point/ExtensionUnit.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

namespace {

// These prefixes name the step that failed. The header text also covers the shift lookup in
// save_to_base and the paid check in update_to_base.
const QString header_error = QStringLiteral("Ошибка выполнения запроса при сохранении шапки счета! ");
const QString lines_error = QStringLiteral("Ошибка выполнения запроса при сохранении табличной части счета! ");
const QString resum_error = QStringLiteral("Ошибка выполнения запроса при обновлении табличной части счета! ");

// Item ids per price query: well below every server's limit of bound values.
constexpr int price_ids_per_query = 500;

// The header columns of a new order after idout, in the order save_to_base binds them.
const QString header_columns = QStringLiteral(
    "idout,creationdt,t_certificate_id,parentid,changeid,employeeid,clientid,objectid,discountid,servicepercent,"
    "discountpercent,discountsum,printed,closed,guestcount,totalsum,idautomated_point,wpid,note,barcode,servicesum");

// The order here must follow header_columns from the third column on: 21 columns less idout and
// creationdt leave 19 values. The two fixed zeros are printed and closed, so a new order starts
// unprinted and unpaid. A column added to one list has to be added to the other at the same place.
QVariantList header_values(const order_header_struct &header, int change_id, const QVariant &barcode)
{
    return {header.t_certificate_id, header.parent_id,     change_id,           header.employee_id,
            header.client_id,        header.object_id,     header.discount_id,  header.service_percent,
            header.discount_percent, header.discount_sum,  0,                   0,
            header.guest_count,      header.total_sum,     header.idap,         header.wpid,
            header.note,             barcode,              header.service_sum};
}

// The generator of order barcodes, seeded once for the run.
QRandomGenerator &barcode_generator()
{
    // The clock is mixed with a number from the system generator, so two tills started in the same
    // millisecond still get different sequences.
    static QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch())
                                      ^ quint32(QRandomGenerator::system()->generate()));
    return generator;
}

// A barcode not yet given to a saved order, after up to three tries; a failing lookup keeps that try's barcode.
QString new_order_barcode(const QSqlDatabase &db)
{
    QString barcode;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Three blocks of four digits and the check digit make 13 digits.
        barcode = add_ean13_check_digit(random_barcode_block() + random_barcode_block() + random_barcode_block());
        try {
            // Only d_order is searched. If the third barcode is taken as well, the loop ends and
            // that one is returned all the same, so callers cannot rely on it being unique.
            if (!run_query(db, "SELECT id FROM d_order WHERE barcode=? LIMIT 1", {barcode}).next())
                break;
        } catch (const std::exception &error) {
            // A failed lookup is logged and does not stop the order from being saved.
            report_error(error);
            break;
        }
    }
    return barcode;
}

// Orders of the salon and the tariff tables carry a barcode.
bool interface_gives_barcode()
{
    return current_interface == 6 || current_interface == 11;
}

// The table name is joined into SQL text, where it cannot be bound, so anything but the two order
// tables raises before a query is built.
void check_order_table(const QString &type_)
{
    if (type_ != QLatin1String("d_order") && type_ != QLatin1String("d_order_temp"))
        throw std::invalid_argument(("Неизвестная таблица счетов: " + type_).toStdString());
}

// Lets through ASCII letters, digits and underscores with no leading digit. A dot, a space or a
// backtick is refused, so a name cannot end the backtick quoting in get_value_by_id.
bool is_plain_identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The column of the model headed name, -1 when there is none.
int column_named(const QAbstractItemModel *table, const QString &name)
{
    // The heading is compared with regard to case, and of two equal headings the leftmost wins.
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->headerData(column, Qt::Horizontal).toString() == name)
            return column;
    return -1;
}

}

void raise_upload_count(const QSqlDatabase &db, int order_id)
{
    // Both columns change in one statement, so no reader sees the link emptied without the raised
    // count. An id without a row changes nothing and raises no error.
    run_query(db, "UPDATE d_order SET idlink_online=NULL, save_count=save_count+1 WHERE id=?", {order_id});
}

// Expects decimal digits only, because any other character would count as -1. Counted from the
// left, digits weigh 1 and 3 in turn: 123412341234 gives 12 + 3 * 18 = 66, so the check digit is
// 4. The outer remainder turns 10 into 0 when the sum already ends in 0.
QString add_ean13_check_digit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits + QString::number((10 - sum % 10) % 10);
}

QString random_barcode_block()
{
    QRandomGenerator &generator = barcode_generator();
    // bounded leaves out its upper limit, so 9 never appears. The first digit is not 0, which
    // keeps a barcode at 13 digits even when it is read as a number. One block has 8 * 9 * 9 * 9 =
    // 5832 possible values.
    QString block = QString::number(generator.bounded(1, 9));
    for (int i = 0; i < 3; ++i)
        block += QString::number(generator.bounded(0, 9));
    return block;
}

// Checks the shift and the employee first, then inserts the header, and then the lines, whose rows
// need the new header id. The refusals come before any write of this method. The commit is the
// caller's, so the id returned is final only after that.
int TDM_WORK_BASE::save_to_base(const order_header_struct &header, const order_table_type &table,
                                const QString &table_)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    int change_id = 0;
    try {
        if (DM_BASE->get_change_status() == 1) {
            show_message("Нельзя сохранить счёт, если смена закрыта!");
            return 0;
        }
        change_id = DM_BASE->get_change_id();
    } catch (const std::exception &error) {
        roll_back_and_report(header_error, error);
        return 0;
    }
    set_format_settings();
    // Interface 6 may save an order without an employee; for the others an id of 0 is refused.
    if (current_interface != 6 && current_emp_id == 0) {
        show_message("Не указан сотрудник при сохранении шапки счета!");
        return 0;
    }
    const QString header_table = order_header_table(table_);
    // Separates a real order from a deferred one. Only a real one may get a barcode, write off
    // stock and be marked for upload.
    const bool saved = table_.isEmpty();
    int order_id = 0;
    try {
        const QVariant barcode = saved && interface_gives_barcode() ? QVariant(new_order_barcode(db)) : null_text();
        const QVariantList values = header_values(header, change_id, barcode);
        // One mark for each value, so the statement follows the length of header_values.
        const QString marks = QStringList(values.size(), QStringLiteral("?")).join(',');
        // The two forms bind in different orders: with SQLite the number comes first and the
        // header values after it, on a server the header values come first and the shift id for
        // the WHERE last. MAX without grouping gives one row even for an empty shift, so its first
        // order gets 0 + 1 = 1.
        const QString insert_into = "INSERT INTO " + header_table + " (" + header_columns + ") ";
        // On a shared server the number is taken in the insert itself, so two tills never write the same one.
        QSqlQuery insert =
            is_sqlite(db) ? run_query(db, insert_into + "VALUES (?,NOW()," + marks + ")",
                                      QVariantList{get_id_out(header_table)} + values)
                          : run_query(db,
                                      insert_into + "SELECT COALESCE(MAX(CAST(idout AS SIGNED)),0)+1,NOW()," + marks
                                          + " FROM " + header_table + " WHERE changeid=?",
                                      values + QVariantList{change_id});
        order_id = insert.lastInsertId().toInt();
        // Without a row id the lines would hang on order 0, so this is raised as an error and
        // takes the rollback path below.
        if (order_id == 0)
            throw std::runtime_error("не получен номер новой строки счета");
        write_journal("Создание счета №" + get_id_out_by_id(order_id, header_table) + "\r\nКлиент: "
                          + client_name(db, header.client_id) + "\r\nСкидка: " + QString::number(header.discount_percent)
                          + "%:" + amount_text(header.discount_sum) + "\r\nОбслуживание: "
                          + QString::number(header.service_percent) + "%:" + amount_text(header.service_sum)
                          + "\r\nИтого: " + amount_text(header.total_sum),
                      jt_create);
    } catch (const std::exception &error) {
        roll_back_and_report(header_error, error);
        return 0;
    }
    // The header is in place from here on, so a failure is reported with the text for the lines,
    // and the rollback removes the header as well.
    try {
        save_to_base_table(table, order_id, table_);
        // Deferred lines are no sale yet: their stock goes when the order is saved for payment.
        if (saved && warn_about_remains == 1)
            conduct_order(table);
        // Comes last, when the header and its lines are all written. A failure here fails the
        // whole save.
        if (saved)
            raise_upload_count(db, order_id);
    } catch (const std::exception &error) {
        roll_back_and_report(lines_error, error);
        return 0;
    }
    return order_id;
}

// Inserts one row per line and, for a combo, its parts right after it, then writes one journal
// entry listing the contents. Errors are left to the caller, who owns the rollback.
void TDM_WORK_BASE::save_to_base_table(const order_table_type &order_table, int last_id, const QString &table_)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    // parentid is not named here, so these rows take the default of the column. The queries that
    // pick top-level lines by parentid=0 rely on that default being 0.
    TPreparedStatement insert(db, "INSERT INTO " + order_line_table(table_)
                                      + " (dt,orderid,itemid,note,printerid,complex,price,sum,quantity,servicesum,"
                                        "discountsum,printed,measure_id,salesum,coocked) "
                                        "VALUES (NOW(),?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QString content;
    for (const order_table_struct &line : order_table) {
        // A refusal line carries the refused line's id negated; every other line keeps the column empty.
        const QVariant coocked = line.coocked < 0 ? QVariant(line.coocked) : QVariant(QMetaType(QMetaType::Int));
        // row refers to the statement's own query, which the next run reuses. Its insert id has to
        // be read before the loop goes on.
        QSqlQuery &row = insert.run({last_id, line.item_id, line.note, line.division_id, line.complex == 1 ? 1 : 0,
                                     line.price, line.sum, line.count, line.service_sum, line.discount_sum,
                                     line.printed, line.measure_id, line.sale_sum, coocked});
        const int line_id = row.lastInsertId().toInt();
        if (line.complex == 1)
            save_to_base_table_combo(line.complex_array, line_id, last_id, table_);
        content += "\"" + line.item_name + "\" X " + amount_text(line.count) + "\r\n";
    }
    write_journal("Сохранение табличной части счета №" + get_id_out_by_id(last_id, order_header_table(table_))
                      + "\r\nСодержимое - \r\n" + content,
                  jt_create);
}

// Here last_id is the id of the combo's line, stored as parentid, and order_id is the order. In
// save_to_base_table last_id means the order, so the two must not be mixed up.
void TDM_WORK_BASE::save_to_base_table_combo(const complex_array_type &order_table, int last_id, int order_id,
                                             const QString &table_)
{
    if (order_table.isEmpty())
        return;
    // A nonzero parentid keeps the parts out of the line total in check_sum and lets reSum_table
    // find them under their line.
    TPreparedStatement insert(DM_BASE->dbConnect(),
                              "INSERT INTO " + order_line_table(table_)
                                  + " (dt,orderid,parentid,itemid,note,printerid,price,sum,quantity,servicesum,"
                                    "discountsum,measure_id,salesum) VALUES (NOW(),?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const complex_array &part : order_table)
        insert.run({order_id, last_id, part.item_id, part.note, part.division_id, part.price, part.sum, part.count,
                    part.service_sum, part.discount_sum, part.measure_id, part.sale_sum});
}

// The third argument is ignored. The steps run in a fixed order: paid check, re-summing of the
// stored lines, header, journal, added lines and upload mark. Failures up to the added lines roll
// back the caller's whole transaction, including what it wrote before the call.
int TDM_WORK_BASE::update_to_base(const order_header_struct &header, const order_table_type &table, int,
                                  int skip_table, const QString &type_)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QString header_table = order_header_table(type_);
    try {
        // A paid order is never changed again; the lock keeps a payment on another till from slipping in between.
        const QString closed = first_text(db,
                                          "SELECT closed FROM " + header_table + " WHERE id=?"
                                              + (is_sqlite(db) ? QString() : QStringLiteral(" FOR UPDATE")),
                                          {header.id}, "0");
        if (closed.toInt() == 1) {
            DM_BASE->rollback_transaction();
            show_message("Счет закрыт...");
            return 0;
        }
    } catch (const std::exception &error) {
        roll_back_and_report(header_error, error);
        return 0;
    }
    set_format_settings();
    // reSum_table only reports its errors and may have written some of the rows, so the rollback
    // is done here.
    if (!reSum_table(header, type_)) {
        DM_BASE->rollback_transaction();
        write_screen_log(resum_error);
        show_message(resum_error);
        return 0;
    }
    try {
        // The sums are those the caller passed in, because reSum_table recalculates on a copy. The
        // number, shift, barcode and the printed and closed marks are left as stored.
        run_query(db,
                  "UPDATE " + header_table
                      + " SET clientid=?,t_certificate_id=?,objectid=?,discountid=?,servicepercent=?,"
                        "discountpercent=?,discountsum=?,guestcount=?,totalsum=?,servicesum=?,employeeid=?,note=? "
                        "WHERE id=?",
                  {header.client_id, header.t_certificate_id, header.object_id, header.discount_id,
                   header.service_percent, header.discount_percent, header.discount_sum, header.guest_count,
                   header.total_sum, header.service_sum, header.employee_id, header.note, header.id});
    } catch (const std::exception &error) {
        roll_back_and_report(header_error, error);
        return 0;
    }
    try {
        write_journal("Изменение счета №" + get_id_out_by_id(header.id, header_table) + "\r\nКлиент: "
                          + client_name(db, header.client_id) + "\r\nCкидка " + QString::number(header.discount_percent)
                          + "%:" + amount_text(header.discount_sum) + "\r\nОбслуживание "
                          + QString::number(header.service_percent) + "%:" + amount_text(header.service_sum)
                          + "\r\nИтого: " + amount_text(header.total_sum),
                      jt_create);
        // The added lines go in after the re-summing, so they are stored with the sums they bring
        // along.
        if (skip_table == 1)
            save_to_base_table(table, header.id, type_);
    } catch (const std::exception &error) {
        roll_back_and_report(lines_error, error);
        return 0;
    }
    // Deferred orders are not marked, since the count is kept in d_order. Unlike in save_to_base,
    // a failure is only shown here and the id is still returned.
    if (type_.isEmpty()) {
        try {
            raise_upload_count(db, header.id);
        } catch (const std::exception &error) {
            show_message(error_text(error));
        }
    }
    return header.id;
}

// Reads the lines and their parts into memory, lets recalc_order work out the shares of discount
// and service, and writes three sums per row back. It neither rolls back nor commits; on false
// some rows may already be changed.
bool TDM_WORK_BASE::reSum_table(const order_header_struct &header, const QString &type_)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QString line_table = order_line_table(type_);
    const QString failure = QStringLiteral("Ошибка при пересчете табличной части счета...");
    order_table_type lines;
    try {
        QSqlQuery rows = run_query(db,
                                   "SELECT id,itemid,quantity,price,servicesum,discountsum,sum,complex,salesum FROM "
                                       + line_table + " WHERE orderid=? AND parentid=0 ORDER BY id",
                                   {header.id});
        while (rows.next()) {
            order_table_struct line;
            line.pos_id = rows.value(0).toInt();
            line.item_id = rows.value(1).toInt();
            line.count = rows.value(2).toDouble();
            line.price = rows.value(3).toDouble();
            // Worked out afresh for the calculation; the stored sum column is not written back.
            line.sum = line.count * line.price;
            line.service_sum = round_to_cents(rows.value(4).toDouble());
            line.discount_sum = round_to_cents(rows.value(5).toDouble());
            // Gets the stored sums as read, not the values rounded to cents above, along with the
            // stored line sum.
            read_back_percents(line, rows.value(5), rows.value(4), rows.value(6));
            line.complex = rows.value(7).toInt();
            line.sale_sum = rows.value(8).toDouble();
            lines.append(line);
        }
        TPreparedStatement parts_of(db, "SELECT id,itemid,printerid,quantity,price,note,measure_id FROM " + line_table
                                            + " WHERE parentid=? ORDER BY id");
        for (order_table_struct &line : lines) {
            // The same statement serves each line in turn, so its rows are read to the end before
            // the next run.
            QSqlQuery &parts = parts_of.run({line.pos_id});
            while (parts.next()) {
                complex_array part;
                part.pos_id = parts.value(0).toInt();
                part.item_id = parts.value(1).toInt();
                part.division_id = parts.value(2).toInt();
                part.count = parts.value(3).toDouble();
                part.price = parts.value(4).toDouble();
                part.note = parts.value(5).toString();
                part.measure_id = parts.value(6).toInt();
                line.complex_array.append(part);
            }
            // Having parts makes a line a combo, whatever its stored flag says, so that the
            // recalculation treats it as one.
            if (!line.complex_array.isEmpty())
                line.complex = 1;
        }
    } catch (const std::exception &error) {
        report_and_show(failure, error);
        return false;
    }
    // The header is constant here, so the recalculation gets a copy and the caller's sums stay as
    // they were.
    order_header_struct copy = header;
    recalc_order(copy, lines, false);
    bool all_written = true;
    TPreparedStatement update(db, "UPDATE " + line_table + " SET salesum=?,servicesum=?,discountsum=? WHERE id=?");
    // A row that fails is reported and clears the flag, but the remaining rows are still tried.
    // One failure among ten rows therefore gives one report and the answer false.
    const auto write = [&](int pos_id, double sale_sum, double service_sum, double discount_sum) {
        try {
            update.run({sale_sum, service_sum, discount_sum, pos_id});
        } catch (const std::exception &error) {
            report_and_show(failure, error);
            all_written = false;
        }
    };
    for (const order_table_struct &line : lines) {
        // The parts are written as well as their line, each under its own row id.
        write(line.pos_id, line.sale_sum, line.service_sum, line.discount_sum);
        for (const complex_array &part : line.complex_array)
            write(part.pos_id, part.sale_sum, part.service_sum, part.discount_sum);
    }
    return all_written;
}

QString TDM_WORK_BASE::get_id_out(const QString &type_)
{
    check_order_table(type_);
    const QSqlDatabase db = DM_BASE->dbConnect();
    // The number is compared as an integer, because as text "9" would rank above "10" and the
    // number after it would be wrong. SQLite and MySQL name the integer type differently in CAST.
    const QString number = is_sqlite(db) ? "CAST(idout AS INTEGER)" : "CAST(idout AS SIGNED)";
    // Numbering starts anew with each shift: with 41 as the highest number the answer is "42", in
    // an empty shift "1". Reading the number reserves nothing, so save_to_base uses it only with
    // SQLite.
    return first_text(db, "SELECT COALESCE(MAX(" + number + "),0)+1 FROM " + type_ + " WHERE changeid=?",
                      {DM_BASE->get_change_id()}, "1");
}

QString TDM_WORK_BASE::get_id_out_by_id(int id, const QString &type_)
{
    check_order_table(type_);
    return first_text(DM_BASE->dbConnect(), "SELECT idout FROM " + type_ + " WHERE id=?", {id}, "0");
}

QString TDM_WORK_BASE::get_value_by_id(const QString &field, const QString &table, const QString &id,
                                       const QString &default_, const QSqlDatabase &connection)
{
    // Names cannot be bound, so they are checked and then quoted in backticks, which also allows
    // reserved words. The id is bound as a value.
    if (!is_plain_identifier(field) || !is_plain_identifier(table))
        return default_;
    try {
        QSqlQuery query =
            run_query(connection, "SELECT `" + field + "` FROM `" + table + "` WHERE id=?", {id});
        return query.next() ? query.value(0).toString() : default_;
    } catch (const std::exception &error) {
        report_error(error);
        return default_;
    }
}

QString TDM_WORK_BASE::getIdListFromStore(const QAbstractItemModel *table, const QString &idName)
{
    const int column = column_named(table, idName);
    // An unknown heading gives "0" too, so the list always has at least one entry.
    if (column < 0 || table->rowCount() == 0)
        return QStringLiteral("0");
    QStringList ids;
    for (int row = 0; row < table->rowCount(); ++row)
        ids << table->index(row, column).data().toString();
    return ids.join(',');
}

// Works only when both headings are found, otherwise the table is left alone. Database errors are
// not caught here and go to the caller, by which time earlier groups may already have their new
// prices.
void TDM_WORK_BASE::reAssignMenuStorePrice(QAbstractItemModel *table, int priceType)
{
    const int item_column = column_named(table, "itemid");
    const int price_column = column_named(table, "price");
    if (item_column < 0 || price_column < 0)
        return;
    QList<int> ids;
    // Text that is no number becomes 0. An empty table also arrives as the single id 0 and still
    // leads to one query.
    for (const QString &id : getIdListFromStore(table, "itemid").split(','))
        ids << id.toInt();
    const QSqlDatabase db = DM_BASE->dbConnect();
    // 1200 items are fetched in groups of 500, 500 and 200; each query binds one more value for
    // the price type.
    for (qsizetype first = 0; first < ids.size(); first += price_ids_per_query) {
        const QList<int> chunk = ids.mid(first, price_ids_per_query);
        QVariantList values = {priceType};
        for (int id : chunk)
            values << id;
        QStringList marks(chunk.size(), QStringLiteral("?"));
        QSqlQuery prices = run_query(db,
                                     "SELECT itemid,price FROM r_prices_types WHERE pricetypeid=? AND itemid IN ("
                                         + marks.join(',') + ") ORDER BY id",
                                     values);
        // If an item has several prices of this type, the later row overwrites the earlier, so the
        // one with the highest id stays.
        while (prices.next()) {
            const QString item = prices.value(0).toString();
            // The item is matched by its text, and the search stops at the first row that shows
            // it. This rests on an item standing in the table once; a second row would keep its
            // old price.
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->index(row, item_column).data().toString() == item) {
                    table->setData(table->index(row, price_column), prices.value(1).toDouble());
                    break;
                }
        }
    }
}
