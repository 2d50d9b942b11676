/*
 * Defines the synchronisation globals, null or zero at first, and a constructor that only passes
 * its parent on.
 */
#include "core/U_DM_SYNC.h"

TDM_SYNC *DM_SYNC = nullptr;
QThread *sync_thread = nullptr;
int sync_iteration = 0;

TDM_SYNC::TDM_SYNC(QObject *parent) : QObject(parent) {}
