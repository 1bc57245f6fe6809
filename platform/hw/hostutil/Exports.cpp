#include "JacketDriver.h"
#include "hdk/ModuleExports.h"
#include "win32/hostutil.h"

HDK_EXPORT_TABLE(HDK_EXPORT("PPC_SET_POWER", PPC_SET_POWER),
                 HDK_EXPORT("PPC_SET_INTERRUPT_ENABLED", PPC_SET_INTERRUPT_ENABLED),
                 HDK_EXPORT("PPC_SET_INTERRUPT_WAKEUP", PPC_SET_INTERRUPT_WAKEUP),
                 HDK_EXPORT("PPC_REBOOT", PPC_REBOOT), HDK_EXPORT("PPC_EnableFlashWrite", PPC_EnableFlashWrite),
                 HDK_EXPORT("PPC_DisableFlashWrite", PPC_DisableFlashWrite),
                 HDK_EXPORT("PPC_InstallCompleted", PPC_InstallCompleted),
                 HDK_EXPORT("PPC_UninstallCompleted", PPC_UninstallCompleted), HDK_EXPORT("ReadREGDW", ReadREGDW),
                 HDK_EXPORT("WriteREGSZ", WriteREGSZ), HDK_EXPORT("DeleteREGValue", DeleteREGValue),
                 HDK_EXPORT("VlmReadProtectedHMInfo", VlmReadProtectedHMInfo), HDK_EXPORT("JKT_Init", JKT_Init),
                 HDK_EXPORT("JKT_Deinit", JKT_Deinit), HDK_EXPORT("JKT_Open", JKT_Open),
                 HDK_EXPORT("JKT_Close", JKT_Close), HDK_EXPORT("JKT_IOControl", JKT_IOControl));
