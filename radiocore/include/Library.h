// The library's entry points for the main program and the plug-in modules.
// Every function runs on the main program's user-interface thread.
#pragma once

#include "EndOfProgram.h"
#include "Result.h"
#include "ServiceTable.h"
#include "win32/types.h"
#include "win32/user.h"

namespace GSM {

// Starts the library: language file, preferences, call history, receiver
// window, the device's power-up, the port monitor, the forwarder, the worker
// threads and the status strip.
Result initLibrary();
void exitLibrary();
// An empty command line opens the launcher; a known module file name its
// service; any other plain file name on the jacket disk is loaded and its
// "?open@@YAXXZ" called.
Result launch(const WCHAR* commandLine);
Result executeService(ServiceId id);
bool isServiceAvailable(ServiceId id);
bool serviceLoaded(ServiceId id);
// A module's last window has closed; it is unloaded after its call returned.
void moduleIdle(void* module);
bool preTranslateMessage(MSG* message);
void setActiveService(ServiceId id);
ServiceId getActiveService();

}  // namespace GSM
