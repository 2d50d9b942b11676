#pragma once

#include "MenuFixture.h"

#include "core/base/kumbrexLogs.h"

#include <QObject>

// A test program on the menu fixture: each test function starts with an empty screen log; the fixture databases
// go after the last one.
class TMenuTest : public QObject
{
    Q_OBJECT
protected:
    MenuFixture::TDatabase menus;

private slots:
    void init() { TScreenLog::instance().clear(); }
    void cleanupTestCase() { menus.close(); }
};
