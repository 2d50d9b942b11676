#pragma once

#include <QDialog>

class QLabel;
class TBigButton;

// The notice of unprocessed delivery requests for this point: borderless, on top of every window, centred.
class TFM_REQUEST_LIST_THREAD : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_REQUEST_LIST_THREAD(int count, QWidget *parent = nullptr);

public slots:
    void btn_closeClick();

private:
    QLabel *lbl1;
    TBigButton *btn_close;
};

// Shows the notice while requests for this point wait unprocessed in the local copy and the workstation setting
// asks for it; nothing otherwise.
void check_new_requests();
