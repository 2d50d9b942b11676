#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The time-clock terminal: a card or a typed code records the employee's arrival or departure.
class TFM_URV : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_URV(QWidget *parent = nullptr);

    // Takes a presented code: records the event, greets and refreshes the list; an empty code does nothing.
    void take_code(const QString &code);
    void fill_employees();

public slots:
    void ePwdReturn();
    void btn_PassClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lb_Date;
    QLabel *lb_Time;
    QLineEdit *ePwd;
    QPushButton *btn_Pass;
    QPushButton *btn_close_gift;
    QTableWidget *asgEmp;
    QTimer *Timer1;
};

// Shows the terminal modally; an error opening it is shown in a message.
bool show_urv_form();
