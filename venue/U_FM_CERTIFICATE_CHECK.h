#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

class QLineEdit;
class TBigButton;

// The gift certificate check: the barcode typed or scanned is cleared with the back office for the operation and
// the certificate kind, which answers with the issued certificate's id.
class TFM_CERTIFICATE_CHECK : public TTouchDialog
{
    Q_OBJECT
public:
    TFM_CERTIFICATE_CHECK(const QString &operation, int certificate_id, QWidget *parent = nullptr);

    int issued_id() const { return t_certificate_id; }

public slots:
    void edt_barcode_certClick();
    void btn_ok_check_certificateClick();
    void btn_cancel_check_certificateClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Acts on the back office's answer: closes on "001", else shows why and stays open.
    void take_answer(const QString &answer);

    QString operation;
    int certificate_id = 0;
    int t_certificate_id = 0;
    QLineEdit *edt_barcode_cert;
    TBigButton *btn_ok_check_certificate;
    TBigButton *btn_cancel_check_certificate;
};

// Shows the check for the operation ("sale" or "use") and the certificate kind; true with the issued id when the
// back office accepted the barcode.
bool check_certificate(const QString &operation, int &t_certificate_id, int certificate_id);
