#include <cstring>
#include <string>

#include "FileErrors.h"
#include "hdk/HandheldSettings.h"
#include "win32/system.h"

namespace {

using hdk::failWith;

BOOL getDword(PVOID param, const char16_t* name, DWORD fallback) {
  if (!param) return failWith(ERROR_INVALID_PARAMETER);
  DWORD value = hdk::settings::readDword(name, fallback);
  std::memcpy(param, &value, sizeof value);
  return TRUE;
}

BOOL storeSeconds(const char16_t* name, UINT seconds) {
  return hdk::settings::setDword(name, seconds) ? TRUE : failWith(ERROR_GEN_FAILURE);
}

BOOL getOemInfo(UINT bytes, PVOID param) {
  if (!param) return failWith(ERROR_INVALID_PARAMETER);
  std::u16string text;
  if (!hdk::settings::readText(hdk::settings::kOemInfo, text)) return failWith(ERROR_FILE_NOT_FOUND);
  size_t needed = (text.size() + 1) * sizeof(WCHAR);
  if (bytes < needed) return failWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(param, text.c_str(), needed);
  return TRUE;
}

}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID param, UINT) {
  using namespace hdk::settings;
  switch (action) {
    case SPI_GETOEMINFO: return getOemInfo(uiParam, param);
    case SPI_GETBATTERYIDLETIMEOUT: return getDword(param, kBatteryIdleTimeout, kDefaultBatteryIdleTimeout);
    case SPI_GETEXTERNALIDLETIMEOUT: return getDword(param, kExternalIdleTimeout, kDefaultExternalIdleTimeout);
    case SPI_SETBATTERYIDLETIMEOUT: return storeSeconds(kBatteryIdleTimeout, uiParam);
    case SPI_SETEXTERNALIDLETIMEOUT: return storeSeconds(kExternalIdleTimeout, uiParam);
    default: return failWith(ERROR_INVALID_PARAMETER);
  }
}
