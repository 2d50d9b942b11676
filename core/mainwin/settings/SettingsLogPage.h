#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class TJournalModel;
class TTouchGrid;

// The settings tab "Логи": the action journal of one day and type, filtered by a text, newest first.
class TSettingsLogPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsLogPage(QWidget *parent = nullptr);

    // The tab was chosen: today, and every entry of the chosen type.
    void open_today();

public slots:
    void show_log(const QString &search);
    void btn_clear_searchClick();
    void img_keyboardClick();
    void grid_logsDblClick();

private:
    QDateEdit *dt_logs;
    QLineEdit *edt_search;
    QComboBox *cb_log_type;
    TTouchGrid *grid_logs;
    TJournalModel *q_logs;
};
