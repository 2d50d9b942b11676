/*
 * Builds and runs the SQL behind the client list, the client's sums and the discounts open to a
 * client, on either SQLite or MySQL. Statements are put together from shared text pieces, and each
 * piece with placeholders has its values supplied in the same order, so text and values must be
 * changed together. Rows are read by column position, which ties every column list to its reader.
 * For discounts, cumulative_level finds the level reached and valid_discounts takes such a level
 * as its lower bound.
 */
#include "venue/ClientQueries.h"

#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"

#include <QSqlQuery>

namespace {

// read_client_row reads these columns by position, so a change of order here needs the same change
// there. The text ends in WHERE for the caller's condition to follow.
const QString client_columns =
    "SELECT birthday, id AS client_id, isgroup, parentid AS parent_id, address, phone, name AS client_name "
    "FROM s_clients WHERE ";
// The brackets are needed because this is joined to other conditions with AND, which binds tighter
// than OR.
const QString not_deleted = "(mark_deleted = 0 OR mark_deleted IS NULL)";

client_row read_client_row(const QSqlQuery &query)
{
    client_row row;
    row.birthday = query.value(0);
    row.client_id = query.value(1).toInt();
    row.isgroup = query.value(2).toInt();
    row.parent_id = query.value(3).toInt();
    row.address = query.value(4).toString();
    row.phone = query.value(5).toString();
    row.client_name = query.value(6).toString();
    return row;
}

// The LIKE pattern of the phone search: every typed character with anything around it, the LIKE marks taken
// literally.
QString phone_pattern(const QString &typed)
{
    // Typing 12 gives %1%2%, which finds 8-1-2 as well as 512. Empty input gives a lone %, which
    // matches any text that isn't NULL.
    QString pattern = "%";
    for (const QChar character : typed) {
        // The backslash is the escape mark named in the statement's ESCAPE clause, so a typed one
        // must be doubled too: 5_ becomes %5%\_%.
        if (character == '%' || character == '_' || character == '\\')
            pattern += '\\';
        pattern += character;
        pattern += '%';
    }
    return pattern;
}

// The search condition and its value.
QPair<QString, QVariant> search_condition(const QSqlDatabase &con, const client_list_request &request)
{
    const bool sqlite = is_sqlite(con);
    const QString upper = request.filter.toUpper();
    if (request.filter_type == QLatin1String("card"))
        return {"shtrih = ?", request.filter};
    // Only SQLite uses the pattern. LOCATE looks for the typed text in one piece and knows no
    // wildcards, so there it is bound unescaped.
    if (request.filter_type == QLatin1String("tel"))
        return sqlite ? QPair<QString, QVariant>{"search_client_phone LIKE ? ESCAPE '\\'", phone_pattern(upper)}
                      : QPair<QString, QVariant>{"LOCATE(?, phone) > 0", request.filter};
    // Any other filter type searches the name. SQLite's own UPPER folds ASCII letters only, so
    // Cyrillic names are compared through search_client_name, which insert_client fills with
    // upper-case text.
    return sqlite ? QPair<QString, QVariant>{"instr(search_client_name, ?) > 0", upper}
                  : QPair<QString, QVariant>{"LOCATE(?, UPPER(name)) > 0", upper};
}

// Whom the discount d is valid for here: a point link and a link to the client, every client or the folder.
const QString valid_here = " EXISTS (SELECT 1 FROM t_discount_ap ap WHERE ap.discountid = d.id AND ap.apid = ?)"
                           " AND EXISTS (SELECT 1 FROM t_discount_clients dc WHERE dc.discountid = d.id"
                           " AND dc.clientid IN (?, -1, ?))";

QVariantList holder_values(const discount_holder &holder)
{
    // The order follows the placeholders of valid_here: the point for the first EXISTS, then
    // client and folder for the second.
    return {holder.point, holder.client_id, holder.parent_id};
}

// DAYOFWEEK's 1 (Sunday) .. 7 (Saturday) picks the flag of the day.
QString weekday_flag(const QString &weekday)
{
    // The flags count from Monday while DAYOFWEEK counts from Sunday, so Monday's 2 picks t.one
    // and Sunday's 1 picks t.seven. The weekday argument is SQL text, either an expression or a
    // placeholder.
    return "(CASE " + weekday
           + " WHEN 1 THEN t.seven WHEN 2 THEN t.one WHEN 3 THEN t.two WHEN 4 THEN t.three WHEN 5 THEN t.four"
             " WHEN 6 THEN t.five WHEN 7 THEN t.six END) = 1";
}

// A window of the discount open now, with the values it binds: the workstation's clock on SQLite, the server's on
// MySQL.
QPair<QString, QVariantList> open_window(const QSqlDatabase &con)
{
    // The bracket opened here is closed by the last piece of either branch below.
    const QString head = " EXISTS (SELECT 1 FROM t_discount_time t WHERE t.discountid = d.id AND ";
    if (!is_sqlite(con))
        return {head
                    + "t.datebegin <= NOW() AND t.dateend >= NOW() AND t.timestart <= DATE_FORMAT(NOW(), '%H:%i:%s')"
                      " AND t.timeend >= DATE_FORMAT(NOW(), '%H:%i:%s') AND "
                    + weekday_flag("DAYOFWEEK(NOW())") + ")",
                {}};
    // The clock is read once, so date, time and weekday all belong to the same moment.
    const QDateTime now = venue_clock();
    const QString moment = now.toString("yyyy-MM-dd hh:mm:ss");
    const QString time = now.toString("hh:mm:ss");
    // The five values follow the placeholders: two for the dates, two for the hours, one for the
    // weekday. DAYOFWEEK isn't built into SQLite, so the connection needs a function of that name.
    return {head + "t.datebegin <= ? AND t.dateend >= ? AND t.timestart <= ? AND t.timeend >= ? AND "
                + weekday_flag("DAYOFWEEK(?)") + ")",
            {moment, moment, time, time, moment}};
}

// The LEFT JOIN keeps discounts without a certificate; their c.sum is NULL and is read as 0.
// read_discount_row depends on this exact column order.
const QString discount_columns =
    "SELECT d.id, d.name, d.percentvalue, d.usediscountsincafe, d.usediscountsinfastfood, d.useserviceincafe,"
    " d.servicepercent, d.useserviceinfastfood, d.usePositionDiscount, d.usecertificates, d.certificateid,"
    " d.useCumulativeDiscount, d.sumForCumulativeDiscount, d.usesumdiscount, d.sumvalue, c.sum,"
    " d.usegiftsincafe, d.usegiftsinfastfood, d.usebalanceinfastfood, d.usebalanceincafe"
    " FROM s_discount d LEFT JOIN s_certificates c ON c.id = d.certificateid WHERE ";

discount_struct read_discount_row(const QSqlQuery &query)
{
    discount_struct discount;
    int column = 0;
    // Each call moves on one column, so the reads below must stay in the order of
    // discount_columns, with none left out.
    const auto next = [&query, &column] { return query.value(column++); };
    discount.discount_id = next().toInt();
    discount.name = next().toString();
    // Going through double lets a decimal that arrives as text, such as 10.00, be read, where
    // toInt would give 0. Fractions are cut: 12.5 becomes 12.
    for (int *field : {&discount.percentvalue, &discount.usediscountsincafe, &discount.usediscountsinfastfood,
                       &discount.useserviceincafe, &discount.servicepercent, &discount.useserviceinfastfood,
                       &discount.usePositionDiscount, &discount.usecertificates, &discount.certificateid,
                       &discount.useCumulativeDiscount, &discount.sumForCumulativeDiscount,
                       &discount.usesumdiscount, &discount.sumvalue})
        *field = int(next().toDouble());
    discount.certificate_sum = next().toDouble();
    for (int *field : {&discount.use_gifts_in_cafe, &discount.use_gifts_in_fastfood,
                       &discount.use_balance_in_fastfood, &discount.use_balance_in_cafe})
        *field = next().toInt();
    return discount;
}

}

QList<client_row> list_clients(const QSqlDatabase &con, const client_list_request &request)
{
    QList<client_row> rows;
    // A request for one client ignores folder and search, and finds the client even when it is
    // marked deleted.
    if (request.client_id > 0) {
        QSqlQuery query = run_query(con, client_columns + "id = ?", {request.client_id});
        while (query.next())
            rows.append(read_client_row(query));
        return rows;
    }
    const int start_folder = request.show_in_default ? request.default_folder : 0;
    // With show_in_default and default folder 5, group 0 opens folder 5, while group 8 stays 8.
    // Without it the group is taken as given, 0 being the root.
    const int group = request.show_in_default && request.group_id == 0 ? request.default_folder : request.group_id;
    // Inside a folder other than the starting one, the first row is a made-up folder that leads
    // back to the start. In the example it appears for group 8 with id 5, but not for group 5.
    if (group > 0 && !(request.show_in_default && group == request.default_folder)) {
        client_row all;
        all.client_id = start_folder;
        all.isgroup = 1;
        all.client_name = "Все";
        rows.append(all);
    }
    QString condition;
    QVariantList values;
    if (request.filter.isEmpty()) {
        condition = "parentid = ? AND " + not_deleted;
        values = {group};
    } else {
        const auto [search, value] = search_condition(con, request);
        condition = search;
        values = {value};
        // Without show_in_default a search runs over all folders, whatever group is open.
        if (!request.show_in_default) {
            condition += " AND mark_deleted = 0";
        } else if (request.filter_type == QLatin1String("card")) {
            condition += " AND mark_deleted = 0";
        } else {
            // Name and phone searches stay among the direct children of the group, while a card is
            // looked for in every folder. The group's value goes after the search value, as its
            // placeholder does.
            condition += " AND parentid = ? AND " + not_deleted;
            values.append(group);
        }
    }
    // Folders come first because isgroup is 1 for them. Rows without a name are left out, in
    // searches too.
    QSqlQuery query =
        run_query(con, client_columns + condition + " AND name IS NOT NULL ORDER BY isgroup DESC, name", values);
    while (query.next())
        rows.append(read_client_row(query));
    return rows;
}

client_details read_client_details(const QSqlDatabase &con, int client_id, int parent_id)
{
    client_details details;
    // SUM over no rows still answers one row, holding NULL, which is read as 0.
    QSqlQuery all = run_query(con, "SELECT SUM(summa) FROM r_client_sum WHERE clientid = ?", {client_id});
    if (all.next())
        details.all_sum = all.value(0).toDouble();
    // Only this statement may fail quietly; an error in the sum before it or the balance after it
    // still reaches the caller.
    try {
        // A discount without a point link yields point 0 through the LEFT JOIN and COALESCE. A
        // point reached through several discounts isn't summed twice, since IN only tests
        // membership.
        QSqlQuery here = run_query(con,
                                   "SELECT SUM(summa) FROM r_client_sum WHERE clientid = ? AND idap IN"
                                   " (SELECT COALESCE(ap.apid, 0) FROM t_discount_clients dc"
                                   " LEFT JOIN t_discount_ap ap ON ap.discountid = dc.discountid"
                                   " WHERE dc.clientid IN (?, -1, ?))",
                                   {client_id, client_id, parent_id});
        if (here.next())
            details.client_sum = here.value(0).toDouble();
    } catch (const ESqlFailure &) {
        details.client_sum = 0;
    }
    QSqlQuery balance = run_query(con, "SELECT points, deposit FROM d_balance_total WHERE clientid = ?", {client_id});
    if (balance.next()) {
        details.points = balance.value(0).toDouble();
        details.deposit = balance.value(1).toDouble();
    }
    return details;
}

int client_points(const QSqlDatabase &con, int client_id)
{
    QSqlQuery query = run_query(con, "SELECT points FROM d_balance_total WHERE clientid = ?", {client_id});
    return query.next() ? int(query.value(0).toDouble()) : 0;
}

QList<QPair<int, QString>> client_price_types(const QSqlDatabase &con, int client_id)
{
    QList<QPair<int, QString>> types;
    // This asks whether any link exists at all, not one of this client, so the card entry can be
    // the whole list.
    if (run_statement(con, "SELECT 1 FROM s_prices_types_link LIMIT 1").next())
        types.append({0, "[Карточка товара]"});
    QSqlQuery query = run_query(con,
                                "SELECT DISTINCT p.id, p.NAME FROM s_prices_types p"
                                " JOIN s_prices_types_link l ON l.pricetypeid = p.id WHERE l.clientid = ? ORDER BY p.id",
                                {client_id});
    while (query.next())
        types.append({query.value(0).toInt(), query.value(1).toString()});
    return types;
}

int cumulative_level(const QSqlDatabase &con, const discount_holder &holder)
{
    // With levels 1000, 5000 and 10000 and a sum of 6000 the answer is 5000. When no level is
    // reached MAX gives NULL, read as 0. The sum is bound first because its placeholder stands
    // before those of valid_here.
    QSqlQuery query = run_query(con,
                                "SELECT MAX(d.sumForCumulativeDiscount) FROM s_discount d"
                                " WHERE d.useCumulativeDiscount = 1 AND d.sumForCumulativeDiscount <= ? AND"
                                    + valid_here,
                                QVariantList{holder.client_sum} + holder_values(holder));
    return query.next() ? int(query.value(0).toDouble()) : 0;
}

QList<discount_struct> valid_discounts(const QSqlDatabase &con, const discount_holder &holder, int level)
{
    const auto [window, window_values] = open_window(con);
    // A discount without any time rows passes at all times; one with rows needs a window open now.
    // A NULL useCumulativeDiscount counts as not cumulative. For level 5000 and sum 6000,
    // cumulative discounts at 1000 and 10000 drop out and the one at 5000 stays.
    const QString statement = discount_columns + valid_here
                              + " AND (NOT EXISTS (SELECT 1 FROM t_discount_time t WHERE t.discountid = d.id) OR"
                              + window
                              + ") AND (COALESCE(d.useCumulativeDiscount, 0) = 0 OR"
                                " (d.sumForCumulativeDiscount >= ? AND d.sumForCumulativeDiscount <= ?)) ORDER BY d.id";
    // Values go in the order of the text: holder, window, then the two level bounds. The window
    // part is empty on MySQL.
    QSqlQuery query = run_query(con, statement, holder_values(holder) + window_values
                                                    + QVariantList{level, holder.client_sum});
    QList<discount_struct> discounts;
    while (query.next())
        discounts.append(read_discount_row(query));
    return discounts;
}

discount_struct read_discount(const QSqlDatabase &con, int d_id, int point)
{
    // Looser than valid_discounts: the discount must be linked to the point and to at least one
    // client, whichever it is, and neither windows nor levels are tested.
    QSqlQuery query = run_query(con,
                                discount_columns + "d.id = ? AND EXISTS (SELECT 1 FROM t_discount_ap ap"
                                                   " WHERE ap.discountid = d.id AND ap.apid = ?)"
                                                   " AND EXISTS (SELECT 1 FROM t_discount_clients dc"
                                                   " WHERE dc.discountid = d.id)",
                                {d_id, point});
    return query.next() ? read_discount_row(query) : discount_struct();
}

QList<QPair<int, QString>> client_folders(const QSqlDatabase &con, int default_folder)
{
    QList<QPair<int, QString>> folders;
    if (default_folder <= 0)
        folders.append({0, "Корень"});
    // A default folder is fetched by its id alone, so if it doesn't exist the list comes back
    // empty, without the root.
    QSqlQuery query = default_folder > 0
                          ? run_query(con, "SELECT id, name FROM s_clients WHERE id = ?", {default_folder})
                          : run_statement(con, "SELECT id, name FROM s_clients WHERE isgroup = 1 ORDER BY name");
    while (query.next())
        folders.append({query.value(0).toInt(), query.value(1).toString()});
    return folders;
}

void insert_client(const QSqlDatabase &con, const new_client_row &row)
{
    // The three search columns hold upper-case copies that the SQLite searches rely on, so code
    // that changes a name or phone must renew them too. mark_deleted is written as 0 because some
    // searches in list_clients compare it with 0 and would miss a NULL.
    run_query(con,
              "INSERT INTO s_clients (id, parentid, isgroup, name, phone, shtrih, info, birthday, address,"
              " mark_deleted, search_client_name, search_client_phone, search_client_address)"
              " VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
              {row.id, row.parent_id, row.name, row.phone, row.card, row.info,
               row.birthday.toString("yyyy-MM-dd") + " 00:00:00", row.address, row.name.toUpper(),
               row.phone.toUpper(), row.address.toUpper()});
}

void set_client_photo(const QSqlDatabase &con, int client_id, const QString &path)
{
    // An id without a row changes nothing and raises no error.
    run_query(con, "UPDATE s_clients SET photo = ? WHERE id = ?", {path, client_id});
}

QString client_photo_file(int client_id)
{
    // Only the name is built here; the caller has to check that the file exists.
    return program_dir + "/clients_photo/" + QString::number(client_id) + ".jpg";
}
