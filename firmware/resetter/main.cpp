#include "ResetterDialog.h"
#include "win32/modules.h"

int main() { return ResetterMain(GetModuleHandleW(nullptr)); }
