#include "ForeignCard.h"

#include <string>

#include "win32/hostutil.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "win32/user.h"

namespace chanmux {
namespace {

// The driver's own texts (strings 2 and 4 of its resources).
constexpr const char16_t* kCaption = u"HDX Driver";
constexpr const char16_t* kRebootText =
    u"The system must be rebooted. Please leave the jacket inserted and click OK.";
constexpr const char16_t* kDisabledDll = u"alaki.dll";

void reboot() {
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  if (!hostutil) return;
  if (auto rebootEntry = reinterpret_cast<PFN_PPC_REBOOT>(GetProcAddress(hostutil, "PPC_REBOOT"))) rebootEntry(0);
  FreeLibrary(hostutil);
}

}  // namespace

void disableForForeignCard(TraceLog& trace) {
  trace.information("CallBackFn - %s: %s", "HDX Driver", "The system must be rebooted.");
  MessageBoxW(nullptr, kRebootText, kCaption, MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
  HKEY rqm = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM", 0, 0, &rqm) != ERROR_SUCCESS) {
    trace.error("CallBackFn - Couldn't rename RQM (1) key rename fail!!!!");
  } else {
    const std::u16string dll = kDisabledDll;
    if (RegSetValueExW(rqm, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                       static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS)
      trace.error("CallBackFn - Couldn't rename RQM (2) key rename fail!!!!");
    RegCloseKey(rqm);
  }
  HKEY modem = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck", 0, 0, &modem) != ERROR_SUCCESS) {
    trace.error("CallBackFn - Couldn't delete Velmor Halcyon Deck values!!!!");
  } else {
    if (RegDeleteValueW(modem, u"DeviceType") != ERROR_SUCCESS)
      trace.error("CallBackFn - Couldn't delete Velmor Halcyon Deck values (DeviceType)!!!!");
    if (RegDeleteValueW(modem, u"FriendlyName") != ERROR_SUCCESS)
      trace.error("CallBackFn - Couldn't delete Velmor Halcyon Deck values (FriendlyName)!!!!");
    if (RegDeleteValueW(modem, u"Port") != ERROR_SUCCESS)
      trace.error("CallBackFn - Couldn't delete Velmor Halcyon Deck values (Port)!!!!");
    RegCloseKey(modem);
  }
  if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"LogMUX") != ERROR_SUCCESS)
    trace.error("CallBackFn - LogMUX key removal fail!!!!");
  if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70") !=
      ERROR_SUCCESS)
    trace.error("CallBackFn - Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70 key removal fail!!!!");
  reboot();
}

}  // namespace chanmux
