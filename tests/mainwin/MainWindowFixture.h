#pragma once

#include "TestDatabase.h"

#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/mainwin/U_FM_CONNECT.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/mainwin/U_MAIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/base/kumbrexLogs.h"
#include "orders/U_WORK_BASE.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// The long-lived modules the main window talks to, for a whole test program; the database module comes with
// each TestDatabase.
class TMainWindowModules
{
public:
    TMainWindowModules()
    {
        FM_MAIN = new TFM_MAIN();
        FM_LOGO = new TFM_LOGO();
        FM_LOGO->hide();
        DM_HTTP = new TDM_HTTP();
        DM_WORK_BASE = new TDM_WORK_BASE();
        FM_CONNECT = new TFM_CONNECT();
    }

    ~TMainWindowModules()
    {
        delete FM_CONNECT;
        FM_CONNECT = nullptr;
        delete DM_WORK_BASE;
        DM_WORK_BASE = nullptr;
        delete DM_HTTP;
        DM_HTTP = nullptr;
        delete FM_LOGO;
        FM_LOGO = nullptr;
        delete FM_MAIN;
        FM_MAIN = nullptr;
    }
};

// Acts on the first modal dialog that a blocking call opens (the connection wizard, the sign-in window): the
// action runs once the dialog is up, so that no real dialog is ever left waiting. Stops after ten seconds.
class TModalCloser : public QObject
{
public:
    explicit TModalCloser(std::function<void(QWidget *)> action) : act(std::move(action))
    {
        connect(&poll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                poll.stop();
                seen = modal->objectName();
                act(modal);
            } else if (++ticks > 500) {
                poll.stop();
            }
        });
        poll.start(20);
    }

    QString seen;   // the object name of the dialog acted on, empty when none came up

private:
    std::function<void(QWidget *)> act;
    QTimer poll;
    int ticks = 0;
};

// Clicks the push button of that object name inside a dialog.
inline void click_in(QWidget *dialog, const char *button)
{
    if (auto *found = dialog->findChild<QAbstractButton *>(button))
        found->click();
}

// The screen log's texts without their line numbers.
inline QString screen_log_text()
{
    QStringList texts;
    for (const QString &line : TScreenLog::instance().lines())
        texts << line.section(") ", 1);
    return texts.join('\n');
}

// Forgets the slots a test filled.
inline void clear_main_window_slots()
{
    show_cash_form_slot = nullptr;
    show_object_design_slot = nullptr;
    show_of_form_slot = nullptr;
    show_sales_form_slot = nullptr;
    show_salon_register_form_slot = nullptr;
    show_cook_form_slot = nullptr;
    show_request_list_form_slot = nullptr;
    show_fasofka_form_slot = nullptr;
    show_delivery_form_slot = nullptr;
    show_urv_form_slot = nullptr;
    show_coocked_form_slot = nullptr;
    show_chat_form_slot = nullptr;
    show_settings_form_slot = nullptr;
    sync_start_slot = nullptr;
    start_print_thread_slot = nullptr;
    stop_print_thread_slot = nullptr;
    check_posua_lights_slot = nullptr;
    check_new_requests_slot = nullptr;
    get_pwd_emp_result_slot = nullptr;
}
