#pragma once

#include "core/touch/TouchDialog.h"

class QLineEdit;
class TBigButton;

// "Пополнение депозита клиенту": credits an amount to the deposit of a client with a discount card at the back
// office and prints the slip.
class TFM_CLIENT_ADD_DEPOSIT : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_CLIENT_ADD_DEPOSIT(QWidget *parent = nullptr);

    int clientId = 0;
    double value = 0;

    void resetValues();

public slots:
    void edt_clientClick();
    void edtSumClick();
    void btn_addClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void edtSumChange(const QString &text);
    // The refusal or failure message naming the client, the values reset.
    void refused(const QString &client_name, const QString &reason);

    QLineEdit *edt_client;
    QLineEdit *edtSum;
    TBigButton *btn_add;
    TBigButton *btn_cancel;
};

void show_client_add_deposit();
