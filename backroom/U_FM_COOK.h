#pragma once

#include "backroom/KitchenScreen.h"

// The cook's interface: the kitchen lines of the shift, moved on by a double tap.
class TFM_COOK : public TKitchenScreen
{
    Q_OBJECT
public:
    explicit TFM_COOK(QWidget *parent = nullptr);

    void init_form_cook() override;
    void showDivisions();
    void showOrdersList(int status);

public slots:
    void btn_closeClick();
    void DBGridDetailDblClick();

protected:
    QString return_label() const override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The point's exit password; a wrong one is told and closes itself.
    bool exit_password();
    void remember_order();

    bool exitAllowed = false;
};

// Shows the kitchen screen modally, maximized, and frees it when it closes.
void show_cook_form();
