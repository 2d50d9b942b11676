/*
 * Runs the cook's kitchen screen as a modal dialog. A double tap on a dish asks for confirmation,
 * moves the dish on and refreshes the lists, with the order's label kept aside so that the list
 * can return to it. Leaving takes the exit password, whether by the button or by closing the
 * window; exitAllowed records that it was given.
 */
#include "backroom/U_FM_COOK.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

namespace {

// The order last acted on, for the list to return to after a refresh; kept for the run.
QString acted_order_label;

TKitchenLook cook_look()
{
    return {{"btn_new_orders", "btn_in_process", "btn_ready", "btn_given"}, "Отданные", 30000, false, true};
}

}

TFM_COOK::TFM_COOK(QWidget *parent) : TKitchenScreen(cook_look(), parent)
{
    setObjectName("FM_COOK");
    connect(btn_close, &QPushButton::clicked, this, &TFM_COOK::btn_closeClick);
    connect(DBGridDetail, &QTableView::doubleClicked, this, &TFM_COOK::DBGridDetailDblClick);
}

void TFM_COOK::init_form_cook()
{
    read_options();
    load_first();
}

void TFM_COOK::showDivisions()
{
    read_options();
}

void TFM_COOK::showOrdersList(int status)
{
    refresh_lists(status);
}

QString TFM_COOK::return_label() const
{
    return acted_order_label;
}

// Takes the text of the current cell, whichever column that is; it has to run before a refresh
// replaces the rows.
void TFM_COOK::remember_order()
{
    acted_order_label = DBGridMaster->currentIndex().data().toString();
}

// In stage view a dish moves one step, from 1 to 2 or from 2 to 3, and a dish at 3 is left where
// it is. Without stage view it goes to 3 at once, whatever its stage. A line id of 0 means no dish
// is current.
void TFM_COOK::DBGridDetailDblClick()
{
    QString name;
    int stage = 0;
    const int line_id = current_dish(&name, &stage);
    if (line_id == 0)
        return;
    // Copied once, so that the question, the step and the refresh follow the same mode even if the
    // options change while the message is open.
    const bool stage_view = options.stage_view;
    try {
        const QString question = stage_view ? "Переместить \"" + name + "\" в следующую стадию?"
                                            : "Приготовить \"" + name + "\"?";
        if (!show_message(question, "dlg", true, 5000))
            return;
        remember_order();
        if (stage_view && stage >= 3) {
            show_message("Товар \"" + name + "\" находится в последней стадии!");
            return;
        }
        // Caught separately so that a failed move is reported and the refresh below still runs,
        // showing the state as stored. The outer handler takes whatever else fails.
        try {
            advance_dish_stage(line_id, stage_view ? stage + 1 : 3);
        } catch (const std::exception &error) {
            report_error(error);
            show_message((stage_view ? QStringLiteral("Ошибка при запросе на перенос блюда в следующаю стадию... ")
                                     : QStringLiteral("Ошибка при запросе на готовку блюда... "))
                             + "\n" + QString::fromUtf8(error.what()),
                         QString(), true, 5000);
        }
        showOrdersList(stage_view ? currentStatus : -1);
    } catch (const std::exception &error) {
        report_error(error);
        const QString text = error_text(error);
        show_message(text.contains("mysql", Qt::CaseInsensitive) ? QStringLiteral("Ошибка подключения!\nПроверьте соединение...")
                                                                 : "Ошибка!\n" + text,
                     QString(), true, 5000);
    }
}

// With no password function set the answer is no, as for a wrong password.
bool TFM_COOK::exit_password()
{
    if (get_pwd_result_slot && get_pwd_result_slot("pwdexit", "\"Выход\""))
        return true;
    show_message("Не верный пароль!", QString(), true, 1500);
    return false;
}

void TFM_COOK::btn_closeClick()
{
    if (!exit_password())
        return;
    // Set before the dialog ends, so that a close event arriving afterwards does not ask for the
    // password a second time.
    exitAllowed = true;
    done(mr_close);
}

void TFM_COOK::showEvent(QShowEvent *event)
{
    TKitchenScreen::showEvent(event);
    apply_plain_display(this, quality_visible == 0);
    lbl_emp_of_inf->setText("Сотрудник: " + current_emp_name);
    start_clock();
}

// Ignoring the event keeps the window open.
void TFM_COOK::closeEvent(QCloseEvent *event)
{
    if (!exitAllowed && !exit_password()) {
        event->ignore();
        return;
    }
    exitAllowed = true;
    TKitchenScreen::closeEvent(event);
}

void TFM_COOK::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the dialog past the exit password.
    if (event->key() == Qt::Key_Escape)
        return;
    TKitchenScreen::keyPressEvent(event);
}

// The form has no parent and is deleted here once the modal call returns. Each showing therefore
// starts with exitAllowed false, while the remembered order label outlives the form.
void show_cook_form()
{
    auto *form = new TFM_COOK();
    form->setWindowState(Qt::WindowMaximized);
    show_form_modal(form, true);
    delete form;
}
