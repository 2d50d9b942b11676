#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The equipment page "Фискальные принтеры": the fiscal-register kind with its driver object and test, the register
// boxes, the ATOL panel (tax index, check cancel, its passwords), the iKKM panel and the COM-port access code.
class TSettingsFiscalPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsFiscalPage(QWidget *parent = nullptr);

    // The boxes from their registry values.
    void load();
    // The stored kind chosen as a user would; a second showing chooses nothing again.
    void page_shown();
    // Kind 100 and 99 are the plug-ins': no item of "Тип ФР" is chosen then.
    void clear_kind();
    // Chooses the item of that kind, its change handler running when the item changes.
    void choose_kind(int kind);
    void set_atol_panel_visible(bool visible);

public slots:
    void btn_test_driverClick();
    void btn_save_indx_ndsClick();
    void btn_cancel_checkClick();
    void btn_test_ikkmClick();

private:
    QWidget *build_kinds();
    QWidget *build_atol();
    QWidget *build_ikkm();
    QWidget *build_port();
    void kind_changed(int kind);
    // The driver object of the kind, made anew; a failure is told to the user and the screen log.
    void create_kind_driver(int kind);
    void show_ikkm_panel();

    QButtonGroup *rg_fr_kind;
    QPushButton *btn_test_driver;
    QWidget *pnl_atol;
    QCheckBox *chk_enbl_atol_nds;
    QWidget *pnl_atol_nds;
    QLineEdit *edt_indx_nds;
    QWidget *pnl_ikkm;
    QLineEdit *edt_ikkm_ip;
    QLineEdit *edt_ikkm_key;
    QPushButton *btn_test_ikkm;
    bool shown_once = false;
};
