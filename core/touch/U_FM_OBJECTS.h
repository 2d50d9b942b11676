#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

class QFrame;
class TBigButton;
class TTileList;

// The table picker of big buttons: a strip of this point's locations at the top (when the point uses locations)
// and the tables below; a table's button closes the window with its id in tag.
class TFM_OBJECTS : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_OBJECTS(QWidget *parent = nullptr);

    TTileList *div_loc;
    TTileList *div_objects;
    QFrame *btn_location;   // hidden templates giving the size of every button
    QFrame *btn_object;
    TBigButton *btn_cancel;
    int tag = 0;            // the chosen table's id

    // Rebuilds the buttons: all tables, or this point's locations (one location shows its tables at once).
    // Throws the database's error text when a query fails.
    void build_buttons();
    void show_location_objects(int location_id);

public slots:
    void btn_cancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void objectClick(const QVariant &id);
};

// The table picker. True when a table's button closed it. name, id and service percent are those of the table
// read back by the chosen id: after a cancel (or a table gone meanwhile) the empty name, id 0 and -1.
bool choose_table(QString &name, int &id, int &service_percent);
