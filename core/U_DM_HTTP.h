#pragma once

#include <QObject>
#include <QString>

// The cloud HTTP module; its own members are filled by the cloud client's work.
class TDM_HTTP : public QObject
{
    Q_OBJECT
public:
    explicit TDM_HTTP(QObject *parent = nullptr);
};

extern TDM_HTTP *DM_HTTP;

// Workstation settings (the registry of the design): plain, protected or scrambled by name.
void set_registry_value(const QString &name, const QString &value);
QString get_registry_value(const QString &name, const QString &defaultValue);
void delete_registry_value(const QString &name);
QString registry_scramble(const QString &text, const QString &key, bool reverse);
