#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

// The tab "Плагины": one row per plug-in, a box showing whether it is in use and its "Тест подключения". Only the
// print-driver box is the technician's; the others show what the cloud account enables.
class TSettingsPluginsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsPluginsPage(QWidget *parent = nullptr);

    // The boxes from the run's flags and fiscal-register kind.
    void load();

signals:
    // The print-driver box changed: ticked, the fiscal-register kind is the library's; cleared, it is kind 0.
    void printDriverChosen(bool ticked);

public slots:
    void btn_print_driver_testClick();
    void btn_senim_testClick();
    void btn_web_kassa_testClick();

private:
    // A row: the box and, unless testless, its test button shown while the box is ticked.
    QCheckBox *add_row(const char *name, const QString &caption, bool enabled, QPushButton **test,
                       const std::function<void()> &run_test, bool available);
    void print_driver_box_changed(bool ticked);

    QCheckBox *chk_loyalty;
    QCheckBox *chk_print_driver;
    QCheckBox *chk_web_kassa;
    QCheckBox *chk_sposterminal;
    QCheckBox *chk_senim;
    QPushButton *btn_print_driver_test;
    QPushButton *btn_web_kassa_test;
    QPushButton *btn_senim_test;
};
