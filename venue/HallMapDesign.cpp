/*
 * Edits the hall plan, where a table's tile is a row of t_object_design and its relay channel sits
 * in s_objects. Adding, changing and placing tiles write through the small helpers at the top,
 * inside a transaction opened by the public routine, so a routine that writes several rows has to
 * reach its commit. Removing or freeing a table also clears its order links and its session row.
 * The table's own s_objects row outlives its tile, which lets design_place_tables give it a new
 * one.
 */
#include "venue/HallMapDesign.h"

#include "core/database/U_DM_BASE.h"

#include <QSqlQuery>

namespace {

QSqlDatabase con()
{
    return DM_BASE->dbConnect();
}

// The channel is entered numbered from 1 and stored numbered from 0.
void store_port(int object_id, int port)
{
    run_query(con(), "UPDATE s_objects SET pos_port=? WHERE id=?", {port - 1, object_id});
}

void insert_tile(int object_id, const QString &name, int x, int y, int height, int width, int shape)
{
    // A new tile starts with status '0', the same value design_free_table sets.
    run_query(con(),
              "INSERT INTO t_object_design (name,objectid,x,y,status,object_h,object_w,object_shape) "
              "VALUES (?,?,?,?,'0',?,?,?)",
              {name, object_id, x, y, height, width, shape});
}

void place_location(int location_id)
{
    // The same filter text and values serve both queries below, so each must name s_objects as o.
    // A negative id drops the filter and takes in the whole hall.
    const QString where = location_id >= 0 ? QStringLiteral(" AND o.locationid=?") : QString();
    const QVariantList values = location_id >= 0 ? QVariantList{location_id} : QVariantList{};
    QList<design_table> unplaced;
    QSqlQuery tables = run_query(con(),
                                 "SELECT o.id,o.name FROM s_objects o WHERE NOT EXISTS "
                                 "(SELECT 1 FROM t_object_design t WHERE t.objectid=o.id)"
                                     + where + " ORDER BY o.name",
                                 values);
    // The list is read to its end before the first insert, because each insert changes what the
    // NOT EXISTS condition would find.
    while (tables.next())
        unplaced << design_table{tables.value(0).toInt(), tables.value(1).toString()};
    if (unplaced.isEmpty())
        return;
    QSqlQuery lowest = run_query(
        con(), "SELECT MAX(t.y) FROM t_object_design t JOIN s_objects o ON o.id=t.objectid WHERE 1=1" + where,
        values);
    int x = 10;
    // MAX over no tiles is NULL and reads as 0, so a first row starts at y = 125; with the lowest
    // tile at 300 it starts at 425.
    int y = (lowest.next() ? lowest.value(0).toInt() : 0) + 125;
    // Counting from 1 makes k % 5 true at each fifth tile. Tiles 1 to 5 stand at x = 10, 130, 250,
    // 370 and 490, and the sixth returns to x = 10, 120 lower. A tile of 100 leaves a gap of 20.
    for (int k = 1; k <= unplaced.size(); ++k) {
        insert_tile(unplaced[k - 1].id, unplaced[k - 1].name, x, y, 100, 100, 0);
        if (k % 5 == 0) {
            x = 10;
            y += 120;
        } else {
            x += 120;
        }
    }
}

}

QList<design_table> design_tables(int location_id)
{
    QSqlQuery query = location_id >= 0
                          ? run_query(con(), "SELECT id,name FROM s_objects WHERE locationid=? ORDER BY id",
                                      {location_id})
                          : run_query(con(), "SELECT id,name FROM s_objects ORDER BY id");
    QList<design_table> rows;
    while (query.next())
        rows << design_table{query.value(0).toInt(), query.value(1).toString()};
    return rows;
}

bool design_tile_exists(int object_id)
{
    return run_query(con(), "SELECT id FROM t_object_design WHERE objectid=?", {object_id}).next();
}

design_tile_size design_tile_values(int object_id)
{
    design_tile_size size;
    QSqlQuery tile = run_query(con(), "SELECT object_h,object_w,object_shape FROM t_object_design WHERE objectid=?",
                               {object_id});
    // Without a tile, height, width and shape stay 0, while the channel is still read below.
    if (tile.next())
        size = {tile.value(0).toInt(), tile.value(1).toInt(), tile.value(2).toInt(), 0};
    QSqlQuery table = run_query(con(), "SELECT pos_port FROM s_objects WHERE id=?", {object_id});
    // Undoes the shift of store_port: a stored 0 is shown as 1. A missing table or a NULL channel
    // also gives 1.
    size.port = (table.next() ? table.value(0).toInt() : 0) + 1;
    return size;
}

bool design_add_tile(const design_table &table, const design_tile_size &size)
{
    TTransaction transaction(con());
    // Checked before the first write, so this early return leaves nothing to commit.
    if (design_tile_exists(table.id))
        return false;
    insert_tile(table.id, table.name, 15, 15, size.height, size.width, size.shape);
    store_port(table.id, size.port);
    transaction.commit();
    return true;
}

void design_change_tile(const design_table &table, const design_tile_size &size)
{
    TTransaction transaction(con());
    run_query(con(),
              "UPDATE t_object_design SET name=?,objectid=?,x=15,y=15,object_h=?,object_w=?,object_shape=? "
              "WHERE objectid=?",
              {table.name, table.id, size.height, size.width, size.shape, table.id});
    store_port(table.id, size.port);
    transaction.commit();
}

void design_remove_tile(int object_id)
{
    TTransaction transaction(con());
    // Each entry carries its own condition because the session table names its column object_id
    // and the other two objectid.
    for (const char *table : {"t_object_design WHERE objectid=?", "t_object_design_link WHERE objectid=?",
                              "t_order_object_tarif_link WHERE object_id=?"})
        run_query(con(), QStringLiteral("DELETE FROM ") + table, {object_id});
    transaction.commit();
}

void design_free_table(int object_id)
{
    TTransaction transaction(con());
    // The tile keeps its place and size here; only its status changes, unlike in
    // design_remove_tile.
    run_query(con(), "UPDATE t_object_design SET status='0' WHERE objectid=?", {object_id});
    run_query(con(), "DELETE FROM t_order_object_tarif_link WHERE object_id=?", {object_id});
    run_query(con(), "DELETE FROM t_object_design_link WHERE objectid=?", {object_id});
    transaction.commit();
}

void design_move_tile(int object_id, int x, int y)
{
    run_query(con(), "UPDATE t_object_design SET x=?,y=? WHERE objectid=?", {x, y, object_id});
}

void design_set_all_heights(int height)
{
    run_query(con(), "UPDATE t_object_design SET object_h=?", {height});
}

void design_set_all_widths(int width)
{
    run_query(con(), "UPDATE t_object_design SET object_w=?", {width});
}

void design_place_tables(const QList<int> &location_ids)
{
    TTransaction transaction(con());
    // One pass with -1 puts all unplaced tables under the lowest tile of the hall. With a list,
    // each location starts below its own lowest tile, whatever the other locations hold. The
    // single commit comes after the last location.
    if (location_ids.isEmpty())
        place_location(-1);
    for (const int location : location_ids)
        place_location(location);
    transaction.commit();
}
