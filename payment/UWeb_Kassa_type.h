#pragma once

#include "platform/web_kassa.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// The online fiscal library "WEB_Kassa.dll" of the program folder: its entries as one load resolved them, a
// missing one nullptr.
struct TWebKassaEntries
{
    web_kassa_set_login_data_t *set_login_data = nullptr;
    web_kassa_money_check_t *money_check = nullptr;
    web_kassa_money_operation_t *money_operation = nullptr;
    web_kassa_report_t *x_report_80 = nullptr;
    web_kassa_report_t *x_report_58 = nullptr;
    web_kassa_report_t *z_report_80 = nullptr;
    web_kassa_report_t *z_report_58 = nullptr;
};

// Loads the library of that Windows-style path (kept loaded for the run; the library may keep state of its own)
// and resolves its entries afresh into entries, cleared first. Empty when it loaded, else the operation's answer:
// "Не удалось загрузить библиотеку WEB_Kassa.dll" without the file, "Ошибка при загрузке библиотеки WEB_Kassa.dll"
// CR LF and the loader's text for a file that does not load.
QString load_web_kassa_dll(const QString &dll_path, TWebKassaEntries &entries);

// A query's number as the fiscal libraries take it: absolute, shortest, a point before the decimals ("2.000" gives
// "2").
QByteArray library_number(const QVariant &value);
