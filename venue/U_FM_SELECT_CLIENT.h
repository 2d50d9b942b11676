#pragma once

#include "core/touch/TouchDialog.h"
#include "orders/U_SALES.h"
#include "venue/ClientQueries.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class TBigButton;

// The client picker: finds a client by folders, name, card code or phone, shows the client's sums, points, deposit
// and photo, and takes the client with the price type, the discount valid here now and its certificate.
class TFM_SELECT_CLIENT : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_SELECT_CLIENT(QWidget *parent = nullptr);
    ~TFM_SELECT_CLIENT() override;

    // The taken client and discount, kept while the window lives.
    client_struct picked_client;
    discount_struct picked_discount;

    // The list: one client (client_id > 0), else folder group_id with the search of filter_type.
    void fill_clients_grid(int group_id, const QString &filter_type, const QString &filter, int client_id);
    // Takes the highlighted row: a folder is opened instead. Leaves take_result() mr_ok or mr_cancel once decided.
    void fill_inf_about_client();
    // Opens a highlighted folder (not from the keyboard), else shows the row's details.
    void show_inf_about_client(bool key_up);
    void show_sub_inf();
    // Lists the clients of the card and takes one.
    void select_client_by_code(const QString &code);
    // The plain select button of pick_client_id.
    void show_simple_select();
    int take_result() const { return result_of_take; }
    // The highlighted row; nullptr on an empty list.
    const client_row *highlighted() const;

    static discount_struct get_discount_inf(int d_id);

public slots:
    void btn_ok_select_clientClick();
    void btnSimpleClickClick();
    void btn_cancel_select_clientClick();
    void btn_up_scrollClick();
    void btn_down_scrollClick();
    void client_gridCellClick(int row, int column);
    void edt_searchChange(const QString &text);
    void Image2Click();
    void Image8Click();
    void RadioGroup1Click();
    void Panel2Click();
    void editImgClick();
    void imgClientClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString filter_type() const;
    void clear_details();
    void show_row(int row);
    // The take-client steps after the client was read; the result of the take.
    int take_client(const client_row &row);
    bool choose_price_type();
    int choose_discount();
    int take_certificate();
    void finish_take(int result);

    int cur_p_id = 0;
    int shown_group = 0;
    double client_sum = 0;
    int result_of_take = 0;
    QList<client_row> rows;

    QTableWidget *client_grid;
    QLineEdit *edt_search;
    QRadioButton *rb_name;
    QRadioButton *rb_card;
    QRadioButton *rb_phone;
    TBigButton *Image2;
    TBigButton *Image8;
    QLabel *lbl_phone;
    QLabel *lbl_address;
    QLabel *lbl_birthday;
    QLabel *lbl_all_sum;
    QLabel *lbl_client_sum;
    QLabel *lbl_points;
    QLabel *lbl_deposit;
    QLabel *imgClient;
    TBigButton *editImg;
    TBigButton *btn_up_scroll;
    TBigButton *btn_down_scroll;
    TBigButton *Panel2;
    TBigButton *btn_ok_select_client;
    TBigButton *btnSimpleClick;
    TBigButton *btn_cancel_select_client;
};

// The picker: preload_id > 0 takes that client without the window (false when there is none), else a non-empty
// code takes the client of that card without the window, else the list is shown. On true the client and discount
// taken replace the caller's; on false they stay untouched.
bool select_client(client_struct &client, discount_struct &discount, const QString &code, int preload_id);
// The list with the plain select button: the highlighted client's id, 0 when cancelled.
int pick_client_id();
