// Calls that on the handheld act outside every program (a restart, the jacket
// manager's wait for the installer): written to the handheld's log, where a
// person or a test sees them. A restart goes to the handheld's supervisor;
// an install's completion to the jacket manager's record.
#include <string>

#include "hdk/DeviceLog.h"
#include "hdk/JacketManager.h"
#include "win32/hostutil.h"

namespace {

BOOL notice(const char16_t* call, DWORD argument) {
  std::u16string line = call;
  line += u' ';
  for (char c : std::to_string(argument)) line += static_cast<char16_t>(c);
  hdk::appendDeviceLog("hostutil", line);
  return TRUE;
}

}  // namespace

extern "C" {

BOOL PPC_REBOOT(DWORD flags) {
  notice(u"PPC_REBOOT", flags);
  // Under the handheld's supervisor the restart ends this process too.
  hdk::hw::requestRestart();
  return TRUE;
}

BOOL PPC_InstallCompleted(DWORD code) {
  hdk::hw::jacketInstallCompleted(code);
  return notice(u"PPC_InstallCompleted", code);
}
BOOL PPC_UninstallCompleted(DWORD code) { return notice(u"PPC_UninstallCompleted", code); }

}  // extern "C"
