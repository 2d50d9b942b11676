#pragma once

#include "core/touch/GridPicker.h"

class QSqlQueryModel;

// The table list picker: this point's tables under "Столик", each as "[location]-table". Its keys only look
// their bindings up under "object_form".
class TFM_SELECT_OBJECT : public TGridPickerForm
{
    Q_OBJECT
public:
    explicit TFM_SELECT_OBJECT(QWidget *parent = nullptr);

    // Opens q_select_object; throws the database's error text when the query fails.
    void open_objects();

    QSqlQueryModel *q_select_object;
};

// The table list picker. True when "Выбрать" closed it: id and name are then the chosen table's id and its
// display name "[location]-table".
bool select_object(int &id, QString &name);
