#pragma once

#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/cloud/U_DM_HTTP.h"

// Signs the workstation in to the emulator with its tables back at the demo data.
inline bool sign_in_fresh(TestBackoffice &backoffice, TestDatabase &database)
{
    QByteArray answer;
    QString response;
    return backoffice.resetSignedOut() && backoffice.control({"action=reset_tables"}, &answer) && answer == "ok"
           && DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                response, false);
}
