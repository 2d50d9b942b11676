/*
 * Shared helpers for main window tests: one presses a button in a dialog by object name, one reads
 * the screen log as plain text, and one empties the slots through which the main window reaches
 * its other screens and services. The slots are global and outlive a test, so they have to be
 * cleared before anything their callbacks refer to is used again.
 */
#pragma once

#include "ModalDriver.h"
#include "TestDatabase.h"
#include "TestModules.h"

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
#include <QtTest>

#include <functional>

// Clicks the push button of that object name inside a dialog.
inline void click_in(QWidget *dialog, const char *button)
{
    // Does nothing when there is no such button, so the test has to check the click's effect.
    if (auto *found = dialog->findChild<QAbstractButton *>(button))
        found->click();
}

// The screen log's texts without their line numbers.
inline QString screen_log_text()
{
    QStringList texts;
    // Cuts at the first ") " and keeps later ones: "12) a) b" gives "a) b".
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
