#pragma once

#include "backroom/KitchenScreen.h"

class QTimer;

// "Готовые блюда": what the kitchen has done with the shift's dishes, seen from outside the kitchen.
class TFM_COOCKED : public TKitchenScreen
{
    Q_OBJECT
public:
    explicit TFM_COOCKED(QWidget *parent = nullptr);

    void init_form_cook() override;
    void showCoockedItems(int status);

public slots:
    void btn_closseClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer *Timer1;
};

// Created on first use and kept for the run.
extern TFM_COOCKED *FM_COOCKED;

// Shows the ready-dishes screen without blocking.
void show_coocked_form();
