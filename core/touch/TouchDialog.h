#pragma once

#include <QDialog>

class QHBoxLayout;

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

// The bottom bar of the touch dialogs: the left button on its left half, the right one on its right half.
QHBoxLayout *half_button_bar(QWidget *left, QWidget *right);
