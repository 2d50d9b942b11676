#pragma once

#include <QDialog>

class TBigButton;

// Which order a new session belongs to: a new one, or an open order not printed yet.
class TFM_SELECT_GAME_EVENT : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_SELECT_GAME_EVENT(QWidget *parent = nullptr);

    int answer() const { return chosen; }

public slots:
    void btn_addClick();

private:
    TBigButton *btn_close;
    TBigButton *btn_new;
    TBigButton *btn_add;
    int chosen = -1;
};

// -1 closed without a choice, 0 a new order, otherwise the chosen order's id.
int select_game_event();
