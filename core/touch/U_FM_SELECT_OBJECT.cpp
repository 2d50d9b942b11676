/*
 * Offers the point's tables in a grid and returns the picked one's id and display name.
 * select_object opens the list, lets pick_row run the choice and reads the record of the returned
 * row; a negative row leaves id and name untouched.
 */
#include "core/touch/U_FM_SELECT_OBJECT.h"

#include "core/touch/TouchWidgets.h"
#include "core/database/U_DM_BASE.h"
#include "core/base/U_MULTILANG.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

constexpr int object_list = 8;

}

TFM_SELECT_OBJECT::TFM_SELECT_OBJECT(QWidget *parent)
    : TGridPickerForm("btn_close", dictionary_caption(object_list, 3, "Отмена"), "btn_select_object",
                      dictionary_caption(object_list, 2, "Выбрать"), "object_form", parent),
      q_select_object(new QSqlQueryModel(this))
{
    setObjectName("FM_SELECT_OBJECT");
    setWindowTitle("Выбор стола");
    resize(560, 640);
}

void TFM_SELECT_OBJECT::open_objects()
{
    // The condition on l.pointid drops tables without a location, even though the join is a LEFT
    // one. Sorting by the composed name keeps a location's tables together but compares text, so
    // "[A]-10" comes before "[A]-2".
    q_select_object->setQuery(picker_query("SELECT o.id, CONCAT('[', l.name, ']-', o.name) AS name FROM s_objects o "
                                           "LEFT JOIN s_location l ON l.id = o.locationid "
                                           "WHERE l.pointid = ? ORDER BY name",
                                           {point_id}));
    q_select_object->setHeaderData(1, Qt::Horizontal, dictionary_caption(object_list, 1, "Столик"));
    dbgrd1->setModel(q_select_object);
    dbgrd1->setColumnHidden(0, true);
    dbgrd1->resizeRowsToContents();
}

bool select_object(int &id, QString &name)
{
    TFM_SELECT_OBJECT form;
    form.open_objects();
    const int row = pick_row(form, "select_object", 1);
    if (row < 0)
        return false;
    const QSqlRecord record = form.q_select_object->record(row);
    id = record.value("id").toInt();
    name = record.value("name").toString();
    return true;
}
