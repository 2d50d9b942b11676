#pragma once

#include "core/touch/TouchDialog.h"

class QDateEdit;
class QLineEdit;
class TBigButton;

// Sends closed orders again: the orders of the typed number closed on the picked day lose their back-office id, so
// that the next synchronisation uploads them as new. Stays open for further orders until "Отмена".
class TFM_RELOAD_ORDER : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_RELOAD_ORDER(QWidget *parent = nullptr);

private slots:
    void Image1Click();
    void btn_reloadClick();

private:
    QDateEdit *dt_order;
    QLineEdit *edt_num;
    TBigButton *Image1;
    TBigButton *btn_cancel;
    TBigButton *btn_reload;
};

// Opens the reload dialog; it closes only with "Отмена", so the answer is false.
bool show_reload_order_form();

// Fills the core's show_reload_order_form_slot; called once at start-up.
void register_reload_order_slot();
