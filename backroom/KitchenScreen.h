#pragma once

#include "backroom/KitchenLists.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <optional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QTimer;
class TBigButton;

// Dish grid columns, in order.
enum kitchen_dish_column { dc_item_name, dc_total, dc_quantity, dc_refuse, dc_start, dc_item_dt, dc_cook_time,
                           dc_note, dc_div_name, dc_tid, dc_count };

// A cell's background and text colour.
struct TKitchenCellColours
{
    QColor background;
    QColor text;
};

// The dish grid's drawing: the cook-time colours when colorCheck is on, text at 2 pixels from one edge.
class TKitchenDishDelegate : public QStyledItemDelegate
{
public:
    TKitchenDishDelegate(bool right_aligned, QObject *parent);
    void set_state(bool colour_check, bool stage_view, int status);
    // The colours of the cell; none when the rules are off or limitTime is not a number.
    std::optional<TKitchenCellColours> colours(const QModelIndex &index) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool rightAligned;
    bool colourCheck = false;
    bool stageView = false;
    int status = -1;
};

// What tells the two screens apart.
struct TKitchenLook
{
    QStringList stage_button_names;   // tags 0 to 3
    QString given_caption;            // the caption of stage 3
    int update_interval = 30000;
    bool right_aligned = false;       // dish text at the right edge
    bool divisions = true;            // filter by the selected subdivisions
};

// The screen both windows are: the order list on the left, its dishes on the right, the stage buttons above.
class TKitchenScreen : public QDialog
{
    Q_OBJECT
public:
    TKitchenScreen(const TKitchenLook &look, QWidget *parent);

    int current_status() const { return currentStatus; }
    // Reads the options and loads the lists; runs on every activation, a message box closing over it too.
    virtual void init_form_cook() = 0;

public slots:
    void btn_status_click();
    void btnUpdateClick();
    void btn_up_scroll1Click();
    void btn_down_scroll1Click();
    void btn_up_scroll2Click();
    void btn_down_scroll2Click();
    void TimerUpdateTimer();
    void tmr_time_ofTimer();

protected:
    // Reads the options, fills the subdivisions and arms the refresh timer; the caller loads the lists.
    void read_options();
    // The one list builder: both lists anew for a stage, or -1 for the one-step mode.
    void refresh_lists(int status);
    // The stage of the automatic refresh and "Обновить".
    int refresh_status() const { return options.stage_view ? currentStatus : -1; }
    // The first load after activation: stage 0 in the stage view, else -1.
    void load_first();
    // The dish row under the cursor: its line id (0 none), name and stage.
    int current_dish(QString *name, int *stage) const;
    // Writes the clock now and every minute.
    void start_clock();
    bool refreshing() const { return running; }
    // The label of the order the list returns to after a refresh; empty: the first order.
    virtual QString return_label() const { return QString(); }
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

    QLabel *lbl_emp_of_inf;
    QTableView *DBGridDetail;
    QTableView *DBGridMaster;
    QStandardItemModel *orders;
    QStandardItemModel *dishes;
    TKitchenOptions options;
    int currentStatus = -1;

private:
    void fill_dishes();
    void select_order(int row);
    void layout_columns();

    TKitchenLook look;
    TKitchenDishDelegate *delegate;
    QList<TBigButton *> stageButtons;
    TBigButton *btnUpdate;
    QLabel *lbl_time_of;
    QLabel *lbl_emp;
    QLabel *lbl_table;
    QPlainTextEdit *memo_note;
    QListWidget *chk_div;
    QTimer *TimerUpdate;
    QTimer *tmr_time_of;
    TKitchenFilter currentFilter;
    bool running = false;

protected:
    TBigButton *btn_close;
};
