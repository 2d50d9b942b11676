#pragma once

#include "core/touch/TouchDialog.h"
#include "payment/TillMoney.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TBigButton;

// The money document of the till: money put in ("add") or taken out ("take") for a counterparty under an income or
// expense article, posted to the back office; with a fiscal register its cash operation goes first and is reversed
// when the back office refuses the document, without one a cash slip is printed.
class TFM_ADD_MONEY : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_ADD_MONEY(const QString &type_d, QWidget *parent = nullptr);

    QString type_d;
    int clientid = 0;

public slots:
    void edt_amountClick();
    void edt_noteClick();
    void edt_clientClick();
    void btn_okClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The operation as typed; false with the reason shown when it cannot be read.
    bool read_operation(till_operation &operation);
    bool confirmed(const till_operation &operation);
    // Posts the document (after the register's operation with a fiscal register) and closes on success.
    void run_operation(const till_operation &operation);
    void set_ok_enabled(bool enabled);

    QLabel *lbl_head;
    QLabel *lbl_article;
    QComboBox *cmb_article;
    QLineEdit *edt_amount;
    QLineEdit *edt_note;
    QLineEdit *edt_client;
    TBigButton *btn_ok;
    TBigButton *btn_cancel;
};

// The money dialog after the shift and back-office checks: true only when it ended with result 1 (no register).
bool show_add_money(const QString &type_d);
