#pragma once

#include <QObject>
#include <QString>

// The answer of the online fiscal library's routines while the library is not in the program folder.
inline const QString web_kassa_not_loaded = QStringLiteral("Не удалось загрузить библиотеку WEB_Kassa.dll");

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TDM_WEB_KASSA : public QObject
{
    Q_OBJECT
public:
    explicit TDM_WEB_KASSA(QObject *parent = nullptr);

    // The library's X ("XReport") or Z ("ZReport") report: "ok" or why not.
    QString getXZReport_dll(const QString &report_type);
};

extern TDM_WEB_KASSA *DM_WEB_KASSA;
