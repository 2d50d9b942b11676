/* A payment service answering from its answer file; SENIM_LOGIN_ONLY keeps only the login entry. */
#include "platform/senim.h"

#include "stub_files.h"

void Senim_Internal_SetLoginData(uintptr_t window)
{
    (void)window;
    stub_log("Senim_Internal_SetLoginData", NULL, 0);
}

#ifndef SENIM_LOGIN_ONLY
STUB_LIST_ENTRY(Senim_Internal_Parser)
STUB_LIST_ENTRY(Senim_Internal_Payd)
#endif
