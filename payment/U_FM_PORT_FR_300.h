#pragma once

#include <QDialog>

#include <functional>

class Istix_1c;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;

// The service window of the fiscal register on a COM port: connects it with a chosen port and rate, stores them
// for the workstation, and runs each register function by hand, every answer written to the log memo Info.
class TFM_PORT_FR_300 : public QDialog
{
    Q_OBJECT
public:
    // Starts a new server object of the register (an earlier one is let go) and fills the port and rate.
    explicit TFM_PORT_FR_300(QWidget *parent = nullptr);

public slots:
    void Button1Click();

private:
    using TCalls = std::function<void(Istix_1c &driver)>;
    // A button running its calls, then adding the answer line to Info.
    void add_button(QGridLayout *layout, int row, int column, const char *name, const QString &caption,
                    const TCalls &calls);
    QLineEdit *add_edit(QGridLayout *layout, int row, const char *name, const QString &label);
    // Runs the handler; what escapes it is shown and written to the error log.
    void guarded(const std::function<void()> &handler);
    void add_answer_line();
    void fill_taxes();
    void query_state();
    // The position of a purchase or sale from the "Покупка" fields.
    void set_position(Istix_1c &driver);
    // The sale's discount kind, then its registration.
    void sell(Istix_1c &driver);
    // The document header calls that open checks and headers, with the access code.
    void open_document(Istix_1c &driver);

    QLineEdit *ComNumber;
    QLineEdit *BaudRate;
    QPlainTextEdit *Memo1;
    QLineEdit *PrintStrDisplay;
    QLineEdit *FDate;
    QLineEdit *FTime;
    QLineEdit *BarCode;
    QLineEdit *StringForPrinting;
    QLineEdit *PrintStr;
    QLineEdit *Payment;
    QLineEdit *SName;
    QLineEdit *SPrice;
    QComboBox *STax;
    QLineEdit *SCount;
    QLineEdit *SDiscount;
    QCheckBox *SAbsolute;
    QPlainTextEdit *Info;
};

// Shows the service window modally and frees it: true only when it closed with OK, which no control sets.
bool show_port_fr_form();
