/* A card terminal answering from its answer file; POS_TERMINAL_WITHOUT_PAYD leaves out the second entry. */
#include "platform/pos_terminal.h"

#include "stub_files.h"

STUB_LIST_ENTRY(POSTerminal_Internal_Parser)
#ifndef POS_TERMINAL_WITHOUT_PAYD
STUB_LIST_ENTRY(POSTerminal_Internal_Payd)
#endif
