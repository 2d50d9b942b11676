/*
 * Offers a menu of reports, each a button made by add_report with a right, an optional password
 * and an action. A click goes to run_report, which checks the right, runs the action and closes
 * the menu once both have gone through. Check1 and Check2 form a pair in which one is set and the
 * other clear, and the plain act reads Check1 at the moment of the click. The point type from the
 * registry decides whether Panel3 and Panel6 are shown.
 */
#include "payment/U_FM_SELECT_REPORT.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_FM_MATERIAL_REPORT.h"
#include "payment/U_FM_REMAINS_REPORT.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString crlf = QStringLiteral("\r\n");

QString refusal_help()
{
    const QString quote = QStringLiteral("\"");
    return "HELP: Пароли для отчетов можно задать в настройках, для этого нужно:" + crlf + "1) Зайти в личный кабинет;"
           + crlf + "2) На рабочем столе выбрать справочник " + quote + "Торговая точка" + quote + ";" + crlf
           + "3) Выбрать нужную торговую точку и на вкладке " + quote + "Пароли" + quote
           + " заполнить нужные пароли.";
}

// Turns do_report_by_name into an action without arguments; result is there for the call and is
// not read afterwards.
void named_report(const char *name)
{
    QString result;
    do_report_by_name(name, result);
}

}

TFM_SELECT_REPORT::TFM_SELECT_REPORT(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_SELECT_REPORT");
    setWindowTitle(QStringLiteral("Выберите отчет"));
    group_reports = new QGroupBox(QStringLiteral("Отчёты"), this);
    Panel7 = new QWidget(group_reports);
    Panel7->setObjectName("Panel7");
    Panel8 = new QWidget(group_reports);
    Panel8->setObjectName("Panel8");
    // Both acts share this password, the title and the right, so whoever may open one may open the
    // other.
    const QString act_password = QStringLiteral("pwdReportAktReal");
    const QString act_title = QStringLiteral("\"Акт реализации\"");
    // The lambda runs on a click, after Check1 has been created further down. It passes 0 to
    // do_act without grouping and 1 with grouping by departments.
    Paneln = add_report("Paneln", QStringLiteral("Акт реализации"), "view_akt", act_password, act_title,
                        [this] { DM_REPORTS->do_act(Check1->isChecked() ? 0 : 1); });
    Panel4 = add_report("Panel4", QStringLiteral("Расширенный акт реализации"), "view_akt", act_password, act_title,
                        [] { named_report("big_akt"); });
    Panel2 = add_report("Panel2", QStringLiteral("Остатки на складе"), "view_remainder_report", "pwdReportRemains",
                        QStringLiteral("\"Остатки на складе\""), [] { show_remains_report_form(); });
    Panel1 = add_report("Panel1", QStringLiteral("Отчет по возвратам"), "view_return_report", QString(), QString(),
                        [] { DM_REPORTS->return_report(); });
    Panel6 = add_report("Panel6", QStringLiteral("Отчет по отказам"), "view_refuse_report", QString(), QString(),
                        [] { named_report("refuse_report"); });
    Panel5 = add_report("Panel5", QStringLiteral("Материальная ведомость"), "view_material_report",
                        "pwdReportMaterial", QStringLiteral("\"Материальная ведомость\""),
                        [] { show_material_report_form(false); });
    Panel3 = add_report("Panel3", QStringLiteral("Отчет по салону"), "view_salon_report", QString(), QString(),
                        [] { named_report("salon"); });

    lbl_grouping = new QLabel(QStringLiteral("Группировка"), Panel8);
    lbl_grouping->setObjectName("lbl_grouping");
    Check1 = new QCheckBox(QStringLiteral("Без группировки"), Panel8);
    Check1->setObjectName("Check1");
    Check1->setChecked(true);
    Check2 = new QCheckBox(QStringLiteral("По подразделениям"), Panel8);
    Check2->setObjectName("Check2");
    // clicked comes from a user's click and not from setChecked, so each slot can set the other
    // box without the two calling each other endlessly.
    connect(Check1, &QCheckBox::clicked, this, &TFM_SELECT_REPORT::Check1Click);
    connect(Check2, &QCheckBox::clicked, this, &TFM_SELECT_REPORT::Check2Click);

    btn_cancel_add_money = new TBigButton(QStringLiteral("Закрыть"), this);
    btn_cancel_add_money->setObjectName("btn_cancel_add_money");
    btn_cancel_add_money->setMinimumHeight(70);
    connect(btn_cancel_add_money, &QPushButton::clicked, this, &QDialog::reject);

    // add_report makes the buttons children of the dialog; adding them to these two layouts moves
    // them into Panel7 and Panel8.
    auto *left = new QVBoxLayout(Panel7);
    left->addWidget(Paneln);
    left->addStretch(1);
    for (TBigButton *button : {Panel4, Panel2, Panel1})
        left->addWidget(button);
    auto *right = new QVBoxLayout(Panel8);
    for (QWidget *widget : std::initializer_list<QWidget *>{lbl_grouping, Check1, Check2})
        right->addWidget(widget);
    right->addStretch(1);
    for (TBigButton *button : {Panel6, Panel5, Panel3})
        right->addWidget(button);
    auto *columns = new QHBoxLayout(group_reports);
    columns->addWidget(Panel7);
    columns->addWidget(Panel8, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btn_cancel_add_money);
    bottom->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group_reports, 1);
    layout->addLayout(bottom);
    setMinimumSize(700, 520);

    const QString type = get_registry_value("pointType", "0");
    // Type 0 shows both buttons, 1 hides Panel3 alone, 4 hides Panel6 alone and 3 hides both. The
    // values are compared as text, not as numbers.
    Panel3->setVisible(!QStringList({"1", "2", "3", "5"}).contains(type));
    Panel6->setVisible(type != "3" && type != "4");
}

TBigButton *TFM_SELECT_REPORT::add_report(const char *name, const QString &caption, const QString &right,
                                          const QString &pwd_type, const QString &title, std::function<void()> action)
{
    auto *button = new TBigButton(caption, this);
    button->setObjectName(name);
    button->setMinimumHeight(70);
    // The strings and the action are captured by value, since the references end with this call
    // while the click comes later.
    connect(button, &QPushButton::clicked, this,
                [this, right, pwd_type, title, action] { run_report(right, pwd_type, title, action); });
    return button;
}

// The check of the right sits inside the try as well, so an exception there is handled like a
// failed report. done comes last: the refusal and the catch block return before it, and the user
// can pick another report.
void TFM_SELECT_REPORT::run_report(const QString &right, const QString &pwd_type, const QString &title,
                                   const std::function<void()> &action)
{
    try {
        if (!check_front_right(right, pwd_type, title)) {
            show_message(QStringLiteral("Неверный пароль"), refusal_help());
            return;
        }
        action();
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
        return;
    }
    done(mr_close);
}

// Turns the pair over: a click on the set Check1 clears it and so sets Check2, which keeps one
// grouping chosen.
void TFM_SELECT_REPORT::Check1Click()
{
    Check2->setChecked(!Check1->isChecked());
}

void TFM_SELECT_REPORT::Check2Click()
{
    Check1->setChecked(!Check2->isChecked());
}

// Splits the group in half and lines the close button up with the buttons above it. A group 680
// wide, with margins of 9 inside Panel7, gives a column of 340 and a button of 322.
void TFM_SELECT_REPORT::resizeEvent(QResizeEvent *event)
{
    TTouchDialog::resizeEvent(event);
    const int column = group_reports->width() / 2;
    Panel7->setFixedWidth(column);
    // The act fills its column less the column's margins; the button takes that width before the column is laid out.
    const QMargins margins = Panel7->layout()->contentsMargins();
    btn_cancel_add_money->setFixedWidth(column - margins.left() - margins.right());
}

void show_select_report_form()
{
    TFM_SELECT_REPORT form;
    form.exec();
}
