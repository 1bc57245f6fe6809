#include "ForeignCard.h"

#include <string>

#include "JacketRegistry.h"
#include "hdk/Text.h"
#include "win32/hostutil.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "win32/user.h"

namespace chanmux {
namespace {

constexpr const char16_t* kDisabledDll = u"alaki.dll";

void reboot() {
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  if (!hostutil) return;
  if (auto rebootEntry = reinterpret_cast<PFN_PPC_REBOOT>(GetProcAddress(hostutil, "PPC_REBOOT"))) rebootEntry(0);
  FreeLibrary(hostutil);
}

}  // namespace

void disableForForeignCard(TraceLog& trace, const DriverTexts& texts) {
  const std::u16string text = texts.text(DriverTexts::kRebootText);
  const std::u16string caption = texts.text(DriverTexts::kCaption);
  trace.information("CallBackFn - %s: %s", hdk::toUtf8(text).c_str(), hdk::toUtf8(caption).c_str());
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
  HKEY rqm = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, 0, 0, &rqm) != ERROR_SUCCESS) {
    trace.error("CallBackFn - Couldn't rename RQM (1) key rename fail!!!!");
  } else {
    const std::u16string dll = kDisabledDll;
    if (RegSetValueExW(rqm, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                       static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS)
      trace.error("CallBackFn - Couldn't rename RQM (2) key rename fail!!!!");
    RegCloseKey(rqm);
  }
  HKEY modem = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kModemEntryKey, 0, 0, &modem) != ERROR_SUCCESS) {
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
  if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, kJacketCardKey) != ERROR_SUCCESS)
    trace.error("CallBackFn - Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70 key removal fail!!!!");
  reboot();
}

}  // namespace chanmux
