#include "FreshHandheld.h"

#include <initializer_list>

#include "JacketRegistry.h"
#include "RegistryKey.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace hdk::layout {
namespace {

constexpr WCHAR kModemCardKey[] = u"Drivers\\PCMCIA\\Modem";
constexpr DWORD kCardPortIndex = 5;

bool folder(LPCWSTR path) { return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS; }

}  // namespace

bool writeFreshHandheld() {
  bool ok = folder(u"\\Windows");
  for (auto path : {u"\\Windows\\Start Menu", u"\\Windows\\StartUp", u"\\Windows\\Help", u"\\Temp"})
    ok = folder(path) && ok;
  // The jacket's card as the platform took it, and the platform's key for
  // any modem card that has no key of its own (a firmware update deletes
  // the jacket's key so that the card is taken anew).
  for (auto key : {kJacketCardKey, kModemCardKey}) {
    RegistryKey card(HKEY_LOCAL_MACHINE, key, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr);
    DWORD index = kCardPortIndex;
    ok = card.setText(u"Dll", u"pcserial.dll") && ok;
    ok = card.setText(u"Prefix", u"COM") && ok;
    ok = card.setValue(u"Index", &index, sizeof index, REG_DWORD) && ok;
  }
  // The platform's own modem settings, which the installer backs up before
  // it changes them and the uninstaller puts back.
  RegistryKey modem(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem\\Settings", nullptr, REG_OPTION_NON_VOLATILE,
                    KEY_ALL_ACCESS, nullptr);
  ok = modem.setText(u"Reset", u"ATZ\r") && ok;
  return ok;
}

}  // namespace hdk::layout
