#pragma once

#include "TestBackoffice.h"

#include <QObject>
#include <QtTest>

// A test program against the back-office emulator: the emulator is started once before its test functions and
// stopped after them.
class TBackofficeTest : public QObject
{
    Q_OBJECT
protected:
    TestBackoffice backoffice;

private slots:
    void initTestCase() { QVERIFY2(backoffice.open(), qPrintable(backoffice.error())); }
    void cleanupTestCase() { backoffice.close(); }
};
