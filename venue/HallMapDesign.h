#pragma once

#include <QList>
#include <QString>

// The table designer's data: tiles placed, sized, moved, removed, and tables freed. Every routine raises a
// database error; the writes of one routine are one transaction.

struct design_table
{
    int id = 0;
    QString name;
};

// A tile's size, shape and the table's relay channel as entered (numbered from 1).
struct design_tile_size
{
    int height = 0;
    int width = 0;
    int shape = 0;
    int port = 0;
};

// The tables of a location (all of them when location_id < 0).
QList<design_table> design_tables(int location_id);
bool design_tile_exists(int object_id);
// The stored size and shape of the table's tile and its channel + 1.
design_tile_size design_tile_values(int object_id);

// A new tile at (15, 15); false (nothing written) when the table has a tile already.
bool design_add_tile(const design_table &table, const design_tile_size &size);
// The table's tile with a new name, size and shape, back at (15, 15).
void design_change_tile(const design_table &table, const design_tile_size &size);
// The tile, the table's links and its session row.
void design_remove_tile(int object_id);
// The table free again: its tile's status, its session row (not billed) and its links.
void design_free_table(int object_id);
void design_move_tile(int object_id, int x, int y);
// Every tile's height or width.
void design_set_all_heights(int height);
void design_set_all_widths(int width);

// Places every table of the locations without a tile below the location's tiles, rows of five; an empty list of
// locations places all tables at once.
void design_place_tables(const QList<int> &location_ids);
