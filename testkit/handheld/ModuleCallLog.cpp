// The stand-in modules of the main program's tests tell the test of every
// call through the handheld's log, since they run in the main program's
// process.
#include "hdk/DeviceLog.h"
#include "hdk/Text.h"

extern "C" void recordModuleCall(const char* call) { hdk::appendDeviceLog("module", hdk::fromUtf8(call)); }
