#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The support window: how to reach technical support. Created on first use, then kept for the run.
class TFM_SUPPORT_MAIN : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_SUPPORT_MAIN(QWidget *parentWidget = nullptr);
    ~TFM_SUPPORT_MAIN() override;

    QPlainTextEdit *memoHelp;
    QPushButton *btnClose;

public slots:
    void btnCloseClick();
};

extern TFM_SUPPORT_MAIN *FM_SUPPORT_MAIN;

// Deployment texts: the support line and site of the vendor.
extern const QString support_phone;
extern const QString support_site;

// Shows the support window modally, creating it first when it does not exist yet.
void show_support_window();
