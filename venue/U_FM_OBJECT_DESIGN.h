#pragma once

#include "venue/HallMapTiles.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QTextEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QTimer;
class TBigButton;
class TSmartMessage;

// The order screen as the hall map opens it: mode 0 a new order (at object_id when > 0), otherwise the saved
// order_id in that interface. Tests stand in for it.
extern std::function<int(int mode, bool &close_waiter, int order_id, int object_id)> hall_sales_form;

// The hall map: the tables as tiles at their stored places, their orders and status. Mode "use" picks the table of
// an order, "of" is the waiter's view, "create" the table designer, "game" the timed tables.
class TFM_OBJECT_DESIGN : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_OBJECT_DESIGN(QWidget *parent = nullptr);

    // Lays the window out for the mode and draws the map; errors opening the data go to the screen log.
    void prepare(const QString &mode, int object_id, int order_id);
    // The table chosen in "use" mode, 0 while none.
    int chosen_object() const { return cur_obj; }

public slots:
    void redraw();
    void btn_closeClick();
    void btn_design_modeClick();
    void btn_auto_placeClick();
    void btn_new_orderClick();
    void btn_show_orderClick();
    void btn_prevClick();
    void btn_nextClick();
    void chk_hideClick();
    void PageControl1Change(int index);
    void tmr_clockTimer();
    // Timed tables ("game", U_FM_OBJECT_DESIGN_GAME.cpp).
    void btn_start_sessionClick();
    void btn_prepayClick();
    void btn_barcodeClick();
    void tmr_repaintTimer();
    // The barcode search of "game" (U_FM_OBJECT_DESIGN_SEARCH.cpp).
    void search_click();
    void btn_searchClick();
    void btn_extendClick();
    void btn_view_sessionClick();
    void btn_close_sessionClick();
    void btn_close_plannedClick();
    void chk_fix_timeClick();
    void chk_end_messageClick();
    void tmr_calcTimer();
    void tmr_auto_close_gamesTimer();
    void tmr_show_finished_msgTimer();
    void TimerSplashTimer();
    void Timer1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_bottom_bar();
    void build_designer_panel();
    void build_locations_panel();
    void build_right_panel();
    void apply_mode();
    int current_location() const;
    void rebuild_location_buttons();
    void location_buttonClick(QPushButton *button);
    void remove_tiles();
    QPushButton *create_tile(const hall_tile_row &row, const QString &orders_text, int status);
    void tileClick(QPushButton *tile);
    void use_tile(QPushButton *tile);
    void waiter_tile(int object_id);
    void open_order(int mode, int order_id, int object_id);
    void refresh_orders();
    void move_orders_row(int step);

    // Timed tables (U_FM_OBJECT_DESIGN_GAME.cpp).
    void build_status_tab(QWidget *tab);
    void apply_game_mode();
    void add_selection_box(QPushButton *tile, int object_id);
    void selection_boxToggled(QCheckBox *box, bool checked);
    int selected_object() const;
    void select_only(int object_id);
    void game_tile(int object_id);
    void show_status_of(int object_id);
    void no_selection();
    void show_object_status();
    int duration_minutes() const;
    void duration_click(QLineEdit *field);
    void show_forecast();
    void close_now(bool planned);
    void open_session_order(int order_id, bool as_waiter);

    // The barcode search (U_FM_OBJECT_DESIGN_SEARCH.cpp).
    QWidget *build_search_panel(QWidget *parent);

    // The designer (U_FM_OBJECT_DESIGN_CREATE.cpp).
    void fill_designer_grids();
    void fill_table_grid();
    void grid_locChange();
    void grid_objClick();
    void remove_tile(int object_id);
    void free_table(int object_id);
    bool drag_event(QPushButton *tile, QEvent *event);
    void default_size_click(QLineEdit *field);

    QString type_;
    bool design_mode = false;
    bool move = false;
    QPoint p1;
    int cur_obj = 0;
    int cur_loc = -1;
    QPointer<QPushButton> cur_loc_button;
    QPointer<QPushButton> clickedBTN;
    int income_object_id = 0;
    int income_order_id = 0;

    QScrollArea *map_area;
    QWidget *div_objects;
    QList<QPushButton *> tiles;
    QWidget *PanelLeft;
    QTableWidget *grid_loc;
    QTableWidget *grid_obj;
    QWidget *panel_locations;
    QScrollArea *location_area;
    QWidget *div_location_d;
    QList<QPushButton *> location_buttons;
    QWidget *PanelRt;
    QTabWidget *PageControl1;
    QTableWidget *grid_orders;
    TBigButton *btn_new_order;
    TBigButton *btn_show_order;
    TBigButton *btn_journal;
    TBigButton *btn_prepay;
    QCheckBox *chk_hide;
    QWidget *panel_info;
    QLabel *lbl_employee;
    QLabel *lbl_clock;
    QWidget *panel_design_bar;
    QLineEdit *obj_height;
    QLineEdit *obj_widht;
    TBigButton *btn_design_mode;
    TBigButton *btn_auto_place;
    QLabel *label1;
    TBigButton *btn_list_orders;
    TBigButton *btn_close;
    TSmartMessage *smart_message;
    QTimer *tmr_clock;
    // Timed tables.
    QList<QCheckBox *> selection_boxes;
    QWidget *tab_status;
    TBigButton *btn_start_session;
    QGroupBox *grp_options;
    QCheckBox *chk_fix_time;
    QLineEdit *edt_h_timeout;
    QLineEdit *edt_m_timeout;
    QLabel *lbl_sum;
    TBigButton *btn_extend;
    TBigButton *btn_view_session;
    TBigButton *btn_close_planned;
    TBigButton *btn_close_session;
    TBigButton *btn_barcode;
    QTextEdit *memo_status;
    QCheckBox *chk_end_message;
    QTimer *tmr_calc;
    QTimer *tmr_auto_close_games;
    QTimer *tmr_show_finished_msg;
    QTimer *TimerSplash;
    QTimer *Timer1;
    QTimer *tmr_repaint;
    QList<hall_order_row> shown_orders;
    // The search panel.
    QWidget *panel_search = nullptr;
    QLineEdit *edt_search = nullptr;
    QLabel *img_search = nullptr;
    TBigButton *btn_search = nullptr;
    int FlagSplash = 0;
};

// Opens the hall map in the mode; true when a table was chosen ("use"), with its name, id and service percent.
// Closed without a choice in "use" mode: "Нет", 0 and 0.
bool show_object_design(const QString &mode, QString &name, int &id, int &service_percent, int object_id,
                        int order_id);
