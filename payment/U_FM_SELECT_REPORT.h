#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;
class TBigButton;

// "Выберите отчет": the shift and warehouse reports that are not on the cashier screen. Each button checks the
// employee's right (a point password where the report has one), runs its report and closes the menu; a refusal or
// a failing report leaves the menu open with a message.
class TFM_SELECT_REPORT : public TTouchDialog
{
    Q_OBJECT
public:
    // Buttons are hidden by the registry's venue type "pointType".
    explicit TFM_SELECT_REPORT(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void Check1Click();
    void Check2Click();

private:
    // The button's report behind its right; pwd_type and title empty where the report has no point password.
    TBigButton *add_report(const char *name, const QString &caption, const QString &right, const QString &pwd_type,
                           const QString &title, std::function<void()> action);
    void run_report(const QString &right, const QString &pwd_type, const QString &title,
                    const std::function<void()> &action);

    QGroupBox *group_reports;
    QWidget *Panel7;
    QWidget *Panel8;
    QLabel *lbl_grouping;
    QCheckBox *Check1;
    QCheckBox *Check2;
    TBigButton *Paneln;
    TBigButton *Panel4;
    TBigButton *Panel2;
    TBigButton *Panel1;
    TBigButton *Panel6;
    TBigButton *Panel5;
    TBigButton *Panel3;
    TBigButton *btn_cancel_add_money;
};

void show_select_report_form();
