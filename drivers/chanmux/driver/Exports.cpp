// The names the device manager binds in Chanmux.dll.
#include "MpxEntries.h"
#include "PortEntries.h"
#include "hdk/ModuleExports.h"

HDK_EXPORT_TABLE(
    HDK_EXPORT("COM_Init", COM_Init), HDK_EXPORT("COM_Deinit", COM_Deinit), HDK_EXPORT("COM_Open", COM_Open),
    HDK_EXPORT("COM_Close", COM_Close), HDK_EXPORT("COM_Read", COM_Read), HDK_EXPORT("COM_Write", COM_Write),
    HDK_EXPORT("COM_Seek", COM_Seek), HDK_EXPORT("COM_PowerUp", COM_PowerUp),
    HDK_EXPORT("COM_PowerDown", COM_PowerDown), HDK_EXPORT("COM_IOControl", COM_IOControl),
    HDK_EXPORT("HDX_Init", HDX_Init), HDK_EXPORT("HDX_Deinit", HDX_Deinit), HDK_EXPORT("HDX_Open", HDX_Open),
    HDK_EXPORT("HDX_Close", HDX_Close), HDK_EXPORT("HDX_Read", HDX_Read), HDK_EXPORT("HDX_Write", HDX_Write),
    HDK_EXPORT("HDX_Seek", HDX_Seek), HDK_EXPORT("HDX_PowerUp", HDX_PowerUp),
    HDK_EXPORT("HDX_PowerDown", HDX_PowerDown), HDK_EXPORT("HDX_IOControl", HDX_IOControl),
    HDK_EXPORT("MPX_Init", MPX_Init), HDK_EXPORT("MPX_Deinit", MPX_Deinit), HDK_EXPORT("MPX_Open", MPX_Open),
    HDK_EXPORT("MPX_Close", MPX_Close), HDK_EXPORT("MPX_Read", MPX_Read), HDK_EXPORT("MPX_Write", MPX_Write),
    HDK_EXPORT("MPX_Seek", MPX_Seek), HDK_EXPORT("MPX_PowerUp", MPX_PowerUp),
    HDK_EXPORT("MPX_PowerDown", MPX_PowerDown), HDK_EXPORT("MPX_IOControl", MPX_IOControl));
