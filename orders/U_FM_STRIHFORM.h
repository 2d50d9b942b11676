#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class TBigButton;

// A barcode the point does not know: asks whether to add it, searches the chain's global catalogue, lets the
// cashier pick the goods and set the name and the point's price, creates the item in the back office and writes it
// into the local goods. One of its five panels shows at a time.
class TFM_STRIHFORM : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_STRIHFORM(const QString &barcode, QWidget *parent = nullptr);

    // True once the item was created and written locally.
    bool item_added() const { return added; }

private slots:
    void btn_yesClick();
    void grid_listClick(int row);
    void btn_addClick();
    void btn_name_keyboardClick();
    void btn_price_keypadClick();
    void btn_saveClick();

private:
    void show_panel(QWidget *panel);
    void show_result(const QString &text);
    void fill_catalogue(const QStringList &lines);
    QString selected_cell(int column) const;

    QString MS;
    bool added = false;
    int selected_row = 0;

    QWidget *pnl_question;
    QLabel *lbl_question;
    TBigButton *btn_yes;
    TBigButton *btn_read;
    TBigButton *btn_no;
    QWidget *pnl_search;
    QLabel *lbl_search;
    QWidget *pnl_list;
    QLabel *lbl_list;
    QTableWidget *grid_list;
    TBigButton *btn_add;
    TBigButton *btn_list_cancel;
    QWidget *pnl_save;
    QLabel *lbl_save;
    QLineEdit *edt_name;
    TBigButton *btn_name_keyboard;
    QLineEdit *edt_price;
    TBigButton *btn_price_keypad;
    TBigButton *btn_save;
    TBigButton *btn_save_cancel;
    QWidget *pnl_result;
    QLabel *lbl_result;
    TBigButton *btn_close;
};

// Looks the barcode up in the global catalogue with the cashier: true only when the item was created in the back
// office and written into the local goods. An empty barcode answers false at once.
bool check_unknown_barcode(const QString &barcode);
