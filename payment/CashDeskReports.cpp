/*
 * Parses the semicolon-separated lines of an answer into typed rows, loads them into a work table
 * and runs the statements that read the tables back. The caller cuts the answer with
 * report_answer_lines and hands the lines to replace_report_rows together with one of the table
 * descriptions. That description drives both the parsing and the INSERT, so its column order is
 * the contract with the sender of the answer. The statements work on whatever the last load
 * committed.
 */
#include "payment/CashDeskReports.h"

#include "core/base/FormatSettings.h"
#include "core/database/U_DM_BASE.h"
#include "platform/report/ReportData.h"

#include <QVariantList>

#include <cmath>

namespace {

using F = TReportField;

// The names come out in the same order in which line_values builds its values, which is what keeps
// column, placeholder and value aligned in the INSERT.
QString field_names(const TReportTable &table)
{
    QStringList names;
    for (const TReportColumn &column : table.columns)
        names << column.name;
    return names.join(',');
}

// The line's values in the table's column order; raises EReportLine naming the line's number.
QVariantList line_values(const TReportTable &table, const QString &line, int number)
{
    // split keeps empty parts, so "5;;x" is three fields with an empty middle one and later fields
    // do not shift to the left.
    const QStringList fields = line.split(';');
    const auto failed = [&](const QString &why) {
        return EReportLine("Строка " + QString::number(number) + " данных отчета: " + why + " (" + line + ")");
    };
    // Only missing fields are refused. The loop below runs over the table's columns, so surplus
    // fields at the end are ignored: an eight-column cash line closed by a ";" has nine fields and
    // still loads.
    if (fields.size() < table.columns.size())
        throw failed("полей " + QString::number(fields.size()) + " из " + QString::number(table.columns.size()));
    QVariantList values;
    for (int i = 0; i < table.columns.size(); ++i) {
        const QString &field = fields[i];
        const TReportField kind = table.columns[i].kind;
        if (field.isEmpty()) {
            values << (kind == F::ZeroWhenEmpty ? QVariant(0.0) : QVariant());
            continue;
        }
        if (kind == F::Text) {
            values << field;
            continue;
        }
        // This flag hides the parameter of the same name inside the loop. The lambda failed
        // captured the parameter before, so its message still carries the line's number.
        bool number = false;
        const double value = field.toDouble(&number);
        if (!number || !std::isfinite(value))
            throw failed("поле " + QString(table.columns[i].name) + " не число");
        values << value;
    }
    return values;
}

// A value that reportDateTime does not turn into a QDateTime is passed on as its plain text.
QString database_now(const QSqlDatabase &con)
{
    QSqlQuery now = run_query(con, "SELECT NOW()");
    now.next();
    const QVariant at = reportDateTime(now.value(0));
    return at.typeId() == QMetaType::QDateTime ? date_time_to_str(at.toDateTime()) : at.toString();
}

// Each name carries the prefix "d.", so a statement that uses this list must give temp_material
// that alias.
const QString figures = QStringLiteral(
    "d.before_quantity, d.before_costprice, d.before_costsum, d.after_quantity, d.after_costprice, d.after_costsum, "
    "d.income_quantity, d.income_costprice, d.income_costsum, d.outcome_quantity, d.outcome_costprice, "
    "d.outcome_costsum");

}

const TReportTable &cash_report_table()
{
    static const TReportTable table{"temp_cash",
                                    {{"cashid", F::Number}, {"cashname", F::Text}, {"inout_type", F::Number},
                                     {"inout_name", F::Text}, {"sum_start", F::Number}, {"sum_in", F::Number},
                                     {"sum_out", F::Number}, {"sum_end", F::Number}}};
    return table;
}

const TReportTable &deposit_report_table()
{
    static const TReportTable table{"temp_dep",
                                    {{"clid", F::Number}, {"fio", F::Text}, {"employ", F::Text}, {"depos", F::Number},
                                     {"fromfront", F::Number}, {"dtime", F::Text}}};
    return table;
}

const TReportTable &material_report_table()
{
    static const TReportTable table{
        "temp_material",
        {{"item_id", F::Number}, {"warehouseid", F::Number}, {"warehousename", F::Text}, {"typeinoutid", F::Number},
         {"typeinoutname", F::Text}, {"measureid", F::Number}, {"measurename", F::Text},
         {"before_quantity", F::ZeroWhenEmpty}, {"before_costprice", F::ZeroWhenEmpty},
         {"before_costsum", F::ZeroWhenEmpty}, {"after_quantity", F::Number}, {"after_costprice", F::Number},
         {"after_costsum", F::Number}, {"income_quantity", F::ZeroWhenEmpty}, {"income_costprice", F::ZeroWhenEmpty},
         {"income_costsum", F::ZeroWhenEmpty}, {"outcome_quantity", F::ZeroWhenEmpty},
         {"outcome_costprice", F::ZeroWhenEmpty}, {"outcome_costsum", F::ZeroWhenEmpty}}};
    return table;
}

QStringList report_answer_lines(const QString &answer)
{
    QStringList lines;
    for (QString line : answer.split('\n')) {
        // Splitting at "\n" leaves the "\r" of a Windows line end behind; without its removal a
        // blank line would not count as empty. "a\r\n\r\nb" gives "a" and "b".
        line.remove('\r');
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString replace_report_rows(const TReportTable &table, const QStringList &lines, const QString &option_key)
{
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    // All lines are parsed before the connection is touched, so a bad line raises while the old
    // rows are still in place. Numbers start at 1 and count the lines passed in, after
    // report_answer_lines has dropped the blank ones.
    for (int i = 0; i < lines.size(); ++i)
        rows << line_values(table, lines[i], i + 1);
    const QSqlDatabase con = DM_BASE->dbConnect();
    TTransaction transaction(con);
    run_query(con, "DELETE FROM " + QString(table.name));
    // One placeholder per column: the six columns of temp_dep give "?,?,?,?,?,?".
    TPreparedStatement insert(con, "INSERT INTO " + QString(table.name) + " (" + field_names(table) + ") VALUES ("
                                       + QStringList(table.columns.size(), "?").join(',') + ")");
    for (const QVariantList &row : rows)
        insert.run(row);
    QString stored;
    // The time is taken and stored inside the transaction, so it is committed together with the
    // rows it describes.
    if (!option_key.isEmpty()) {
        stored = database_now(con);
        DM_BASE->store_option(option_key, stored, con);
    }
    transaction.commit();
    return stored;
}

void clear_report_rows(const TReportTable &table)
{
    run_query(DM_BASE->dbConnect(), "DELETE FROM " + QString(table.name));
}

QSqlQuery cash_totals_sql(const QSqlDatabase &con)
{
    return run_query(con, "SELECT sum(sum_start) AS sum_start, sum(sum_in) AS sum_in, sum(sum_out) AS sum_out, "
                          "sum(sum_end) AS sum_end FROM temp_cash");
}

QSqlQuery cash_rows_sql(const QSqlDatabase &con)
{
    // A desk with only an opening balance is left out here but still counts in cash_totals_sql. An
    // empty sum was stored as NULL, and NULL<>0 is not true, so it does not bring a row in either.
    return run_query(con, "SELECT cashid AS cash_id, inout_type, cashname, inout_name, sum_start, sum_in, sum_out, "
                          "sum_end FROM temp_cash WHERE sum_in<>0 OR sum_out<>0");
}

QSqlQuery deposit_rows_sql(const QSqlDatabase &con)
{
    // The name is not part of the grouping, so MIN picks one of the client's spellings. A client
    // with 100 and 50 under fromfront 0 and 30 under fromfront 1 gives two rows, 150 and 30.
    return run_query(con, "SELECT MIN(fio) AS fio, SUM(depos) AS depos, "
                          "CASE WHEN fromfront=0 THEN 'Кабинет' ELSE 'Приложение' END AS fromuse "
                          "FROM temp_dep GROUP BY clid, fromfront");
}

QSqlQuery deposit_total_sql(const QSqlDatabase &con)
{
    return run_query(con, "SELECT sum(depos) FROM temp_dep");
}

QSqlQuery newest_shift_sql(const QSqlDatabase &con)
{
    return run_query(con, "SELECT dtopen, dtclosed, closed FROM d_changes WHERE id=(SELECT MAX(id) FROM d_changes)");
}

QSqlQuery material_rows_sql(const QSqlDatabase &con)
{
    // The LEFT JOIN keeps movements whose item is not in s_items; their item_name is NULL.
    return run_query(con, "SELECT d.id AS id, i.name AS item_name, d.warehousename, d.measurename, " + figures
                              + ", d.typeinoutname AS typeinoutname FROM temp_material AS d "
                                "LEFT JOIN s_items AS i ON i.id=d.item_id");
}
