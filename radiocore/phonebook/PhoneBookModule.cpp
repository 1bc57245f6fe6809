/*
 * Forwards folder editing to invokeEditFolder and returns its result unchanged.
 */
#include "PhoneBookModule.h"

#include "ModuleNotifications.h"

GSM::Result editFolderInModule(GSM::Folder* folder, HWND owner) { return invokeEditFolder(folder, owner); }
