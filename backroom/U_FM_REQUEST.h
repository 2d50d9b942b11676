#pragma once

#include "backroom/RequestExchange.h"
#include "backroom/RequestMenu.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <utility>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QWidget;
class TBigButton;

// The delivery request editor: a new request, an existing one of this point, one of another point (read-only) or
// an order's request (only its status changes); its lines are taken from the menu pane of the page "Содержимое".
class TFM_REQUEST : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_REQUEST(QWidget *parent = nullptr);
    ~TFM_REQUEST() override;

    // The order screen for a request: the new order's id, 0 or less when none was made.
    using order_screen_type =
        std::function<int(int client_id, const QString &client_name, int request_id,
                          const QList<std::pair<int, double>> &lines, const QString &note)>;
    order_screen_type order_screen;

    void init_request_form();
    // False when the request could not be read (the reason shown) or is not there: the editor then closes with
    // Cancel.
    bool init_request_form_show(int request_id);

    bool create_request();
    bool update_request();
    bool update_request_status(int order_id, const QString &idlink, int status);
    void calc_sum();
    void reindex();
    static void free_request_header(request_header_type &header);

    // The menu pane.
    void menu_sql_r(int parent_id, const QString &item_name);
    bool construct_menu_r();
    // Empties the menu and hides its tiles.
    void clear_menu_r();

public slots:
    void btn_createClick();
    void btn_updateClick();
    void btn_create_orderClick();
    void btn_exitClick();
    void btn_deleteMouseUp();
    void img_clientClick();
    void img_telClick();
    void Image3Click();
    void img_apClick();
    void img_statusClick();
    void Image2Click();
    void FormShow();
    void FormResize();
    void btn_menu_groupMouseUp();
    void btn_up_scrollClick();
    void btn_down_scrollClick();
    void edt_searchChange();
    void Image4Click();
    void Image8Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *info_page();
    QWidget *content_page();
    // Every check of "Создать" and "Изменить" before the date; the first failing one's message, empty when all pass.
    QString missing_field(bool check_date) const;
    // The phone, address and note cleaned into the header and shown so.
    void take_texts();
    void restrict_view(bool keep_status);
    void fill_grid();
    void enable_create(bool enabled);
    void add_item(const menu_struct_r &tile);
    void size_grid_columns();

    request_header_type header;
    request_item_store item_store;
    menu_store_type_r menu_store_r;
    RequestMenu::paging page;
    int page_size_r = 1;
    QList<TBigButton *> tiles;

    QTabWidget *pages;
    QLineEdit *edt_client;
    QLineEdit *edt_tel;
    QLineEdit *edt_adr;
    QLineEdit *edt_ap;
    QLineEdit *edt_status;
    QPlainTextEdit *edt_note;
    QDateTimeEdit *dtp_date;
    TBigButton *img_client;
    TBigButton *img_tel;
    TBigButton *Image3;
    TBigButton *img_ap;
    TBigButton *img_status;
    TBigButton *Image2;
    TBigButton *btn_create;
    TBigButton *btn_update;
    TBigButton *btn_create_order;
    TBigButton *btn_exit;
    TBigButton *btn_delete;
    QTableWidget *rgrid;
    QLabel *lbl_total;
    QWidget *pnl_menu;
    QLineEdit *edt_search;
    TBigButton *img_search;
    TBigButton *Image4;
    TBigButton *Image8;
    TBigButton *btn_up_scroll;
    TBigButton *btn_down_scroll;
};

// The open editor, nullptr while none is.
extern TFM_REQUEST *FM_REQUEST;

// Opens the editor for a new request (0) or an existing one, modally; true when it closed with OK (a request was
// created, changed or turned into an order).
bool show_request_form(int request_id);

// Empties the open editor's menu, as the order screen does when it closes.
void clear_request_menu();
