#pragma once

#include <QDialog>

class QLabel;
class TBigButton;

// The notice that a table's session time is up while its bill is not printed.
class TFM_TARIF_WAS_END : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_TARIF_WAS_END(int order_id, QWidget *parent = nullptr);

public slots:
    void btn_readClick();
    void btn_open_orderClick();

private:
    int orderId;
    QLabel *Label1;
    TBigButton *btn_close;
    TBigButton *btn_read;
    TBigButton *btn_open_order;
};

// Shows the notice for the order and returns when it is closed.
void show_tarif_was_end(int order_id);
