/*
 * Runs one gift certificate barcode through a back office check in a modal dialog. The barcode
 * gets into the field from a scanner, by typing, or through the on-screen keyboard that a tap on
 * the field opens. Accepting tests the connection first, then posts the barcode, and take_answer
 * turns the text reply into either a closed dialog or a message over one that stays open for
 * another try. check_certificate wraps all this in one call and hands out the issued id only when
 * the dialog ended with mr_ok.
 */
#include "venue/U_FM_CERTIFICATE_CHECK.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString no_connection = QStringLiteral("Отсутствует подключение к интернету, использовать сертификат нельзя!");

}

TFM_CERTIFICATE_CHECK::TFM_CERTIFICATE_CHECK(const QString &operation_, int certificate_id_, QWidget *parent)
    : TTouchDialog(parent), operation(operation_), certificate_id(certificate_id_),
      edt_barcode_cert(new QLineEdit(this)), btn_ok_check_certificate(new TBigButton("Принять", this)),
      btn_cancel_check_certificate(new TBigButton("Отмена", this))
{
    setObjectName("FM_CERTIFICATE_CHECK");
    edt_barcode_cert->setObjectName("edt_barcode_cert");
    btn_ok_check_certificate->setObjectName("btn_ok_check_certificate");
    btn_cancel_check_certificate->setObjectName("btn_cancel_check_certificate");
    // Return in the field would otherwise also press an auto-default button of the dialog, on top
    // of the returnPressed connection below.
    btn_ok_check_certificate->setAutoDefault(false);
    btn_cancel_check_certificate->setAutoDefault(false);
    auto *heading = new QLabel("Введите или отсканируйте штрих-код сертификата", this);
    heading->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(edt_barcode_cert);
    layout->addLayout(half_button_bar(btn_ok_check_certificate, btn_cancel_check_certificate));
    edt_barcode_cert->installEventFilter(this);
    connect(btn_ok_check_certificate, &QPushButton::clicked, this,
            &TFM_CERTIFICATE_CHECK::btn_ok_check_certificateClick);
    connect(btn_cancel_check_certificate, &QPushButton::clicked, this,
            &TFM_CERTIFICATE_CHECK::btn_cancel_check_certificateClick);
    // A scanner ends its barcode with Return.
    connect(edt_barcode_cert, &QLineEdit::returnPressed, this, &TFM_CERTIFICATE_CHECK::btn_ok_check_certificateClick);
}

bool TFM_CERTIFICATE_CHECK::eventFilter(QObject *watched, QEvent *event)
{
    // The release is only observed: the event still goes on to the base class, so the field
    // handles the tap as usual.
    if (watched == edt_barcode_cert && event->type() == QEvent::MouseButtonRelease)
        edt_barcode_certClick();
    return TTouchDialog::eventFilter(watched, event);
}

void TFM_CERTIFICATE_CHECK::edt_barcode_certClick()
{
    const key_board_answer answer =
        key_board_input(edt_barcode_cert->text(), false, "Введите штрих-код сертификата", false);
    if (!answer.cancelled)
        edt_barcode_cert->setText(answer.text);
}

void TFM_CERTIFICATE_CHECK::btn_ok_check_certificateClick()
{
    // Return calls this slot directly, past the button, so its disabled state has to be tested
    // here to drop a second Return during a running check.
    if (!btn_ok_check_certificate->isEnabled())
        return;
    btn_ok_check_certificate->setEnabled(false);
    if (!DM_HTTP->checkConnection(DM_BASE->dbConnect(), true)) {
        t_certificate_id = 0;
        show_message(no_connection);
    } else {
        take_answer(DM_HTTP->postQuery("/front/php_local/check_certificate.php",
                                       {"type=" + operation, "bar_code=" + edt_barcode_cert->text(),
                                        "certificate_id=" + QString::number(certificate_id)},
                                       10000));
    }
    btn_ok_check_certificate->setEnabled(true);
}

void TFM_CERTIFICATE_CHECK::take_answer(const QString &answer)
{
    // Splitting even an empty answer gives one empty line, so first() is always valid. "001"
    // followed by the line "57" stores 57 and closes with mr_ok; "001" alone, or followed by text
    // that is no number, leaves 0 and closes with mr_cancel.
    const QStringList lines = answer.split('\n');
    const QString first = lines.first().trimmed();
    if (first == QLatin1String("001")) {
        bool number = false;
        t_certificate_id = lines.size() > 1 ? lines[1].trimmed().toInt(&number) : 0;
        if (!number)
            t_certificate_id = 0;
        done(number ? mr_ok : mr_cancel);
        return;
    }
    // A second line is taken as the reason and wins over the first, so the connection texts and
    // the general refusal serve one-line answers only.
    if (lines.size() > 1)
        show_message(lines[1].trimmed());
    else if (first == QLatin1String("no_internet") || first == QLatin1String("timeout"))
        show_message(no_connection);
    else
        show_message("Сертификат не прошел проверку: " + first);
}

void TFM_CERTIFICATE_CHECK::btn_cancel_check_certificateClick()
{
    t_certificate_id = 0;
    done(mr_cancel);
}

bool check_certificate(const QString &operation, int &t_certificate_id, int certificate_id)
{
    TFM_CERTIFICATE_CHECK form(operation, certificate_id);
    const bool accepted = form.exec() == mr_ok;
    // The caller's variable is overwritten in both cases, so an id it held before does not survive
    // a cancelled check.
    t_certificate_id = accepted ? form.issued_id() : 0;
    return accepted;
}
