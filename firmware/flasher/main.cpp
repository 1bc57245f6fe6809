#include "FlasherDialog.h"
#include "win32/modules.h"

int main() { return FlasherMain(GetModuleHandleW(nullptr)); }
