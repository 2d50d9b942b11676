#pragma once

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QString>

class QColorDialog;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TBigButton;

// The booking record editor: creates, changes or deletes one booking. The table face pRest books a table with its
// date and times; the appointment face pSBeauty books the slot chosen on the planner without a table.
class TFM_CREATE_JOURNAL_RECORD : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CREATE_JOURNAL_RECORD(QWidget *parent = nullptr);

    int j_id = 0;
    int employee_id = 0;
    int object_id = -1;
    int client_id = 0;
    QDateTime time_start_g;
    QDateTime time_end_g;
    QDateTime dt_g;
    QString jtype = QStringLiteral("bs");

    // Fills the faces from the fields, and from the stored booking when j_id names one; raises what fails.
    void init_form_cr_journal();
    // The booking time check on the date and time fields; a refusal is shown.
    bool check_record_time();

public slots:
    void btn_save_recordClick();
    void btn_delete_recordClick();
    void btn_closeClick();
    void btnCltClick();
    void btn_client_j_selClick();
    void btnEmpClick();
    void btn_empolyee_jClick();
    void btn_objectsClick();
    void pColorClick();
    void Panel3Click();
    void Button1Click();

private:
    bool table_face() const { return object_id > 0; }
    void pick_client(QLineEdit *field);
    void pick_employee(QLineEdit *field);
    void pick_color();
    void show_color(const QColor &shown);

    QWidget *pRest;
    QDateEdit *dtpDate;
    QTimeEdit *dtpBeg;
    QTimeEdit *dtpEnd;
    QLineEdit *edtClt;
    QPushButton *btnClt;
    QLabel *lbTel;
    QLineEdit *edtObj;
    QPushButton *btnObj;
    QLineEdit *edtEmp;
    QPushButton *btnEmp;
    QPushButton *pColor;
    QPlainTextEdit *Memo2;

    QWidget *pSBeauty;
    QLineEdit *edt_client;
    QPushButton *btn_client_j_sel;
    QWidget *row_employee_j;
    QLineEdit *edt_employee_j;
    QPushButton *btn_empolyee_j;
    QPushButton *Panel3;
    QPlainTextEdit *Memo1;
    QPushButton *Button1;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    TBigButton *btn_save_record;
    TBigButton *btn_close;
    TBigButton *btn_delete_record;
    QColorDialog *color;
    QColor record_color;
};

// Opens the editor for booking j_id (0: a new one) of the column's employee and table over the slot from time_start
// to time_end on day dt; true once saved or deleted. Reading the booking raises what fails.
bool show_journal_record_form(int j_id, int employee_id, int object_id, const QDateTime &time_start,
                              const QDateTime &time_end, const QDateTime &dt, const QString &jtype);
