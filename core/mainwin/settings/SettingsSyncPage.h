#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

// The settings tab "Синхронизация": full download of chosen tables, the structure reset, the orders waiting for
// upload and the clean-ups, the synchronising workplace of a shared database and the switch-off.
class TSettingsSyncPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsSyncPage(QWidget *parent = nullptr);

    // The database-dependent controls.
    void load_database_controls();
    void load_registry_boxes();

public slots:
    void lst_tablesDblClick();
    void btn_full_syncClick();
    void btn_update_structureClick();
    void btn_reload_orderClick();
    void btn_unsent_ordersClick();
    void chk_sync_workplaceClick(bool ticked);
    void btn_delete_ordersClick();
    void btn_clear_oldClick();
    void btn_search_namesClick();

private:
    QListWidget *lst_tables;
    QCheckBox *chk_sync_workplace;
    QCheckBox *chk_off_sync;
    QPushButton *btn_search_names;
};
