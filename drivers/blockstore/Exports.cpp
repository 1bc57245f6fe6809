#include "DiskEntries.h"
#include "hdk/ModuleExports.h"

HDK_EXPORT_TABLE(HDK_EXPORT("DSK_Init", DSK_Init), HDK_EXPORT("DSK_Deinit", DSK_Deinit),
                 HDK_EXPORT("DSK_Open", DSK_Open), HDK_EXPORT("DSK_Close", DSK_Close),
                 HDK_EXPORT("DSK_Read", DSK_Read), HDK_EXPORT("DSK_Write", DSK_Write),
                 HDK_EXPORT("DSK_Seek", DSK_Seek), HDK_EXPORT("DSK_IOControl", DSK_IOControl),
                 HDK_EXPORT("DSK_PowerUp", DSK_PowerUp), HDK_EXPORT("DSK_PowerDown", DSK_PowerDown));

// The library's attach and detach.
__attribute__((constructor)) static void attach() { blockstore::LibraryAttach(); }
__attribute__((destructor)) static void detach() { blockstore::LibraryDetach(); }
