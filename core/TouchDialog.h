#pragma once

#include <QDialog>

// The small shared dialogs of the touch screens: borderless, centred on the main window (on the screen while the
// main window is not shown) each time they are shown, drawn plainly on weak machines.
class TTouchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TTouchDialog(QWidget *parent = nullptr, Qt::WindowFlags extraFlags = {});

protected:
    void showEvent(QShowEvent *event) override;
};

// Places a top-level window at the centre of the main window, or of the primary screen while there is none.
void center_on_main_window(QWidget *window);
