#include "ContactNames.h"

int readContactName(int, int32_t, WCHAR*, int) { return 0; }
