#pragma once

#include "backroom/RequestList.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QTimer;
class TBigButton;

// The day's requests as a table of the list's columns, coloured by row and system status.
class TRequestListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(const QVector<RequestList::row> &rows);
    const QVector<RequestList::row> &rows() const { return req_list; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<RequestList::row> req_list;
};

// The delivery request interface: the point's requests of a day by filter, opened, deleted and turned into orders
// through the editor, and the online shop's import.
class Tfm_request_list : public QDialog
{
    Q_OBJECT
public:
    explicit Tfm_request_list(QWidget *parent = nullptr);
    ~Tfm_request_list() override;

    void get_request_list(bool beep_);
    void init_req_interface();

public slots:
    void filter_btn_click();
    void pnl_new_reqClick();
    void pnl_show_reqClick();
    void btn_deleteClick();
    void Button1Click();
    void pnl_close_reqClick();
    void DBLookupComboBox1CloseUp();
    void DateTimePicker1CloseUp();
    void Timer1Timer();
    void timer_time_reqTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The filter of the first button with a black caption, in the list's order.
    int chosen_filter() const;
    // The button's caption black, the others' white; choose_filter loads the list for it.
    void mark_filter(TBigButton *button);
    void choose_filter(TBigButton *button);
    // Back to "Необработанные" and a load, as the list comes into view.
    void show_unprocessed();
    void beep_four_times();

    TRequestListModel *model;
    QList<TBigButton *> filters;   // Необработанные, Обработанные, Порученные, Распечатанные, Оплаченные, Все
    QTableView *dbgrd_req;
    QComboBox *DBLookupComboBox1;
    QDateEdit *DateTimePicker1;
    TBigButton *pnl_new_req;
    TBigButton *pnl_show_req;
    TBigButton *btn_delete;
    TBigButton *Button1;
    TBigButton *pnl_close_req;
    QLabel *lbl_emp;
    QLabel *lbl_time;
    QLabel *Label2;
    QTimer *Timer1;
    QTimer *timer_time_req;
    bool loading = false;
    bool covered = false;   // a window of another came over the list since it was last active
};

// The open list, nullptr while none is.
extern Tfm_request_list *fm_request_list;

// Opens the list in the window mode at the main window's size; true when it closed with OK (it never does).
bool show_request_list_form();
