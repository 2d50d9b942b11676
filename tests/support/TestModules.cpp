/*
 * Creates the modules behind the program's global pointers and deletes them in reverse order,
 * setting each pointer to null after its delete so that later code cannot see a dangling one.
 */
#include "TestModules.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_FM_CONNECT.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/mainwin/U_MAIN.h"
#include "orders/U_WORK_BASE.h"

TestModules::TestModules()
{
    FM_MAIN = new TFM_MAIN();
    FM_LOGO = new TFM_LOGO();
    FM_LOGO->hide();
    DM_HTTP = new TDM_HTTP();
    DM_WORK_BASE = new TDM_WORK_BASE();
    FM_CONNECT = new TFM_CONNECT();
}

TestModules::~TestModules()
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
