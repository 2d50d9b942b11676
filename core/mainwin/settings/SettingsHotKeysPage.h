#pragma once

#include <QWidget>

class QComboBox;
class QKeyEvent;
class QPushButton;
class QTableWidget;

// The settings tab "Горячие клавиши": the bindings of one window, a pressed key put on the selected binding, and
// the defaults restored.
class TSettingsHotKeysPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsHotKeysPage(QWidget *parent = nullptr);

    // A key pressed anywhere in the window while this tab is shown: true when it was taken (not passed on).
    bool take_key(const QKeyEvent *event);
    // The chosen window's form code.
    QString form_code() const;

public slots:
    void load_bindings();
    void btn_defaultClick();

private:
    QComboBox *cb_forms;
    QTableWidget *dbKeys;
    QList<int> rowIds;
};
