#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QTableWidget;

// The settings tab "Общие настройки": behaviour switches, data entry, the language and the self-diagnostics.
class TSettingsGeneralPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsGeneralPage(QWidget *parent = nullptr);

    // Sets the controls from the stored values as a user would.
    void load();

public slots:
    void cb_langCloseUp(int index);
    void btn_self_testClick();

private:
    QList<QCheckBox *> registryBoxes;   // in loading order
    QComboBox *cb_lang;
    QTableWidget *grid_self_test;
};
