#include "DeviceModel.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "win32/strings.h"
#include "win32/system.h"

namespace {

// The platform types of the maker's handhelds, followed by the model number.
const WCHAR* const kPlatformPrefixes[] = {u"Velmor eDRO H", u"Ostrel eDRO h"};
// The model numbers of the known handhelds, in model-index order.
constexpr long kKnownModels[] = {101, 102, 201, 202, 301, 302};
constexpr DWORD kRecentBuild = 11171;
constexpr UINT kOemInfoBytes = 256;

int modelOfNumber(std::u16string_view digits) {
  long number = 0;
  size_t used = 0;
  for (; used < digits.size() && used < 9 && digits[used] >= u'0' && digits[used] <= u'9'; ++used) {
    number = number * 10 + (digits[used] - u'0');
  }
  if (used == 0) return MODEL_OTHER;
  for (size_t i = 0; i < std::size(kKnownModels); ++i) {
    if (kKnownModels[i] == number) return static_cast<int>(i);
  }
  return MODEL_OTHER;
}

}  // namespace

int DeviceModelOfOemText(LPCWSTR oemText) {
  if (!oemText) return MODEL_OTHER;
  std::u16string_view text(oemText);
  for (const WCHAR* prefix : kPlatformPrefixes) {
    size_t length = std::u16string_view(prefix).size();
    if (text.size() >= length && _wcsnicmp(oemText, prefix, length) == 0) return modelOfNumber(text.substr(length));
  }
  return lstrcmpiW(oemText, u"CEPC") == 0 ? MODEL_EMULATOR : MODEL_OTHER;
}

int GetDeviceModel() {
  static const int model = [] {
    WCHAR text[kOemInfoBytes / sizeof(WCHAR)];
    std::memset(text, 0, sizeof text);
    if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0)) return static_cast<int>(MODEL_OTHER);
    text[std::size(text) - 1] = 0;
    return DeviceModelOfOemText(text);
  }();
  return model;
}

bool IsRecentOsBuild() {
  static const bool recent = [] {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwBuildNumber >= kRecentBuild;
  }();
  return recent;
}
