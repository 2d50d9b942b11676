#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

// The settings tab "Повар и готовка блюд": the kitchen screen's options and the subdivisions a cook sees, shared by
// the workstation or kept per employee.
class TSettingsCookPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsCookPage(QWidget *parent = nullptr);

    void load_registry_boxes();
    // The c_base options and the subdivision list.
    void load_options();

public slots:
    void fill_subdivisions();
    void chk_divClick(QListWidgetItem *item);

private:
    // The registry value of a subdivision's tick: per employee while the personal box is ticked.
    QString division_setting(int id) const;

    QCheckBox *chk_cook_ready;
    QCheckBox *chk_more_data_in_of;
    QList<QCheckBox *> optionBoxes;   // in loading order, "personalDivs" among them
    QCheckBox *chk_personal_divs;
    QCheckBox *chk_update_list_cook;
    QListWidget *chk_div;
};
