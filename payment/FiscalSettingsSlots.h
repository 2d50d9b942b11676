#pragma once

#include <QString>

// The online fiscal library's login data as its login dialog filled them: kept in memory for the run, never stored
// or logged.
struct TKassaInfo
{
    QString RegLogin;
    QString RegPas;
    QString RegZNKnumber;
    QString RegINKnumber;
    QString RegRNKnumber;
    QString RegURL;
    QString RegBINnumber;
};
extern TKassaInfo web_kassa_login_info;

// Fills the settings window's fiscal-register and plug-in slots: the COM-port register's service window, the iKKM
// check, the Senim login prompt and the online fiscal library's login dialog.
void register_fiscal_settings_slots();
