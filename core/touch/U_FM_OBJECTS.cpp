/*
 * Lets the user pick a table by tapping big buttons, then reads the pick back from the database
 * for the caller. Showing the window rebuilds its tiles: with use_location 0 the tables come up at
 * once, otherwise a strip of the point's locations comes first and a tap there fills the area
 * below. A table's tile puts its id in tag and accepts the dialog. choose_table runs this window,
 * or asks the prompt seam when one is installed, and both ways end in the same lookup by tag.
 */
#include "core/touch/U_FM_OBJECTS.h"

#include "core/touch/GridPicker.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"

#include <QFrame>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Has no point filter: with use_location 0 the tables are offered whatever location they belong
// to.
const QString all_objects = QStringLiteral("SELECT id,name,servicepercent FROM s_objects ORDER BY NAME");

// The tiles of a query's rows: id in column 0, the caption in column 1, white.
QList<TTile> tiles_of(QSqlQuery query)
{
    QList<TTile> tiles;
    // Columns are read by position, so a statement passed here must select the id first and the
    // name second; further columns such as servicepercent are ignored.
    while (query.next())
        tiles.append({data_caption(query.value(1).toString()), query.value(0), Qt::white});
    return tiles;
}

QFrame *add_template(QWidget *owner, const char *name)
{
    auto *frame = new QFrame(owner);
    frame->setObjectName(name);
    frame->setFixedSize(140, 70);
    frame->hide();
    return frame;
}

// Reads the pattern's size once, so the template frame must exist with its size set before the
// area is made.
TTileList *add_area(QWidget *owner, const char *name, const QFrame *pattern)
{
    auto *area = new TTileList(owner);
    area->setObjectName(name);
    area->setTileSize(pattern->size());
    area->setStyleSheet("QPushButton { font: bold 15pt \"Arial\"; color: black; padding: 0px; }");
    return area;
}

// Under the test seam: the id of the table chosen among those the buttons offer, 0 for a cancel.
int seam_chosen_table(const QString &caption)
{
    // With locations in use, the tables of all the point's locations come in one list, since the
    // seam has no location to tap first.
    QSqlQuery offered = use_location == 0
                            ? picker_query(all_objects)
                            : picker_query("SELECT o.id, o.name FROM s_objects o JOIN s_location l ON l.id = o.locationid "
                                           "WHERE l.pointid = ? ORDER BY l.name, o.name",
                                           {point_id});
    QStringList rows;
    QList<int> ids;
    while (offered.next()) {
        // Both lists grow together, so the row the seam answers is also the index of the id.
        ids << offered.value(0).toInt();
        rows << offered.value(1).toString();
    }
    const int row = seam_picked_row("choose_table", caption, rows);
    return row < 0 ? 0 : ids.at(row);
}

}

TFM_OBJECTS::TFM_OBJECTS(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_OBJECTS");
    setWindowTitle("Выберите стол");
    resize(900, 640);

    btn_location = add_template(this, "btn_location");
    btn_object = add_template(this, "btn_object");
    div_loc = add_area(this, "div_loc", btn_location);
    div_objects = add_area(this, "div_objects", btn_object);
    btn_cancel = new TBigButton("Отмена", this);
    btn_cancel->setObjectName("btn_cancel");
    btn_cancel->setFixedHeight(70);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(div_loc);
    layout->addWidget(div_objects, 1);
    layout->addWidget(btn_cancel);

    connect(div_loc, &TTileList::tileClicked, this, [this](const QVariant &id) { show_location_objects(id.toInt()); });
    connect(div_objects, &TTileList::tileClicked, this, &TFM_OBJECTS::objectClick);
    connect(btn_cancel, &QPushButton::clicked, this, &TFM_OBJECTS::btn_cancelClick);
}

void TFM_OBJECTS::build_buttons()
{
    // Clears the tables of a location tapped earlier; with several locations the area then stays
    // empty until one is tapped.
    div_objects->setTiles({});
    if (use_location == 0) {
        div_loc->setFixedHeight(0);
        div_loc->setTiles({});
        div_objects->setTiles(tiles_of(picker_query(all_objects)));
        return;
    }
    div_loc->setFixedHeight(100);
    const QList<TTile> locations =
        tiles_of(picker_query("SELECT id,name FROM s_location WHERE pointid = ? ORDER BY name", {point_id}));
    div_loc->setTiles(locations);
    if (locations.size() == 1)
        show_location_objects(locations.first().id.toInt());
}

void TFM_OBJECTS::show_location_objects(int location_id)
{
    div_objects->setTiles(
        tiles_of(picker_query("SELECT id,name,servicepercent FROM s_objects WHERE locationid = ? ORDER BY name",
                              {location_id})));
}

void TFM_OBJECTS::objectClick(const QVariant &id)
{
    // choose_table reads tag once exec() has returned, so it is set before the dialog closes.
    tag = id.toInt();
    accept();
}

void TFM_OBJECTS::btn_cancelClick()
{
    reject();
}

void TFM_OBJECTS::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    // The tiles are queried at each showing, not in the constructor, so a form that is only
    // constructed, as under the seam, runs no query.
    build_buttons();
}

bool choose_table(QString &name, int &id, int &service_percent)
{
    TFM_OBJECTS form;
    bool accepted;
    if (TPromptSeam::installed()) {
        form.tag = seam_chosen_table(form.windowTitle());
        accepted = form.tag != 0;
    } else {
        accepted = form.exec() == QDialog::Accepted;
    }
    // Runs after a cancel too: tag is then still 0, and when no table has that id the else branch
    // overwrites the caller's earlier values. The result does not depend on this lookup, so a
    // table deleted after the tap gives true together with id 0.
    QSqlQuery table = picker_query("SELECT id,name,servicepercent FROM s_objects WHERE id = ?", {form.tag});
    if (table.next()) {
        name = table.value(1).toString();
        id = table.value(0).toInt();
        // A table without a percent of its own keeps the interface's.
        service_percent = table.value(2).isNull() ? -1 : table.value(2).toInt();
    } else {
        name.clear();
        id = 0;
        service_percent = -1;
    }
    return accepted;
}
