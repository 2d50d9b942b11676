#pragma once

#include "core/touch/TouchDialog.h"
#include "payment/StockRemainsQueries.h"

#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class TBigButton;
class TTouchGrid;

// "Остатки на складе": the stock of a warehouse as the synchronisation last loaded it, searched by name, article
// and barcode, items at their critical minimum in red, refreshed from the back office for any warehouse and printed.
// A refresh of another warehouse shows it once; searches and the print go back to the point's own warehouse.
class TFM_REMEAINS : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_REMEAINS(QWidget *parent = nullptr);

    // The grid of the point's warehouse with these filters (empty: none) and the zero-remains choice.
    void show_remains_grid(const QString &item_name, const QString &articul, const QString &bar_code);
    // Refreshes temp_remains for the chosen warehouse and shows it without filters.
    void get_remains_data();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void DBComboBox1Change(int index);
    void chkColorCrMinCountClick();
    void chkNoShowZeroRemainsClick();
    void btn_update_dataClick();
    void btn_print_remainsClick();
    void navigation_click();

private:
    // The three fields as they stand.
    void search();
    // The grid of the filter; show_grid raises, show_filtered shows the failure.
    void show_grid(const TRemainsFilter &filter);
    void show_filtered(const TRemainsFilter &filter);
    void set_column_widths();
    void show_data_time();
    QLineEdit *add_search_row(QGridLayout *rows, const char *edit_name, const QString &caption, int row, const char *input_name,
                              const char *search_name, const char *clear_name);
    // The on-screen keyboard's or keypad's text into the field (a cancel leaves it), then the search.
    void type_into(QLineEdit *field);

    int chosen_warehouse;
    TRemainsFilter shown_filter;

    QLabel *Label1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QComboBox *DBComboBox1;
    QCheckBox *chkNoShowZeroRemains;
    QCheckBox *chkColorCrMinCount;
    QSqlQueryModel *model;
    TTouchGrid *DBGrid1;
    TBigButton *btn_close;
    TBigButton *btn_update_data;
    TBigButton *btn_print_remains;
};

// True when a count is at or below its critical minimum, one that is set and not 0 (compared as numbers: MySQL's
// formatted count is a text).
bool remains_count_critical(const QVariant &count, const QVariant &critical_min);

// Creates the window with the time of the last stock load and shows it modally.
void show_remains_report_form();
