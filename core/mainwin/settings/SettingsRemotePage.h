#pragma once

#include <QWidget>

// The settings tab "Удаленный доступ": the remote-support tools, fetched when first used, and how to reach
// technical support.
class TSettingsRemotePage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsRemotePage(QWidget *parent = nullptr);
};
