#include "Marshal.h"

#include <algorithm>
#include <cstring>

#include "MessageFrame.h"
#include "hdk/Text.h"
#include "win32/dbt.h"

namespace hdk::user {
namespace {

Payload copyText(LPARAM lParam) {
  const auto* text = reinterpret_cast<const WCHAR*>(lParam);
  size_t length = std::char_traits<char16_t>::length(text);
  size_t bytes = std::min((length + 1) * sizeof(WCHAR), kMaxPayloadSize);
  auto payload = std::make_shared<std::vector<uint8_t>>(bytes);
  std::memcpy(payload->data(), text, bytes - sizeof(WCHAR));  // the terminator stays zero
  return payload;
}

}  // namespace

Payload copyPayload(UINT message, WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return nullptr;
  switch (message) {
    case WM_DEVICECHANGE: {
      if (wParam < DBT_DEVICEARRIVAL || wParam > DBT_CUSTOMEVENT) return nullptr;
      const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
      size_t size = std::clamp<size_t>(header->dbch_size, sizeof(DEV_BROADCAST_HDR),
                                       kMaxPayloadSize - sizeof(WCHAR));
      // Two zero bytes beyond the structure end a name that its sender left
      // unterminated, so no receiver reads past the copy.
      auto payload = std::make_shared<std::vector<uint8_t>>(size + sizeof(WCHAR), 0);
      std::memcpy(payload->data(), header, size);
      return payload;
    }
    case WM_SETTINGCHANGE:
      // A small lParam is a flag such as INI_INTL; a larger one names a section.
      return static_cast<uintptr_t>(lParam) > 0xFFFF ? copyText(lParam) : nullptr;
    case WM_SETTEXT:
      return copyText(lParam);
    default:
      return nullptr;
  }
}

}  // namespace hdk::user
