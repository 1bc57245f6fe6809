#include "Hostutil.h"

BOOL PPC_EnableFlashWrite() { return TRUE; }
BOOL PPC_DisableFlashWrite() { return TRUE; }
