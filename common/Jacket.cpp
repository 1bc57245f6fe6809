#include "Jacket.h"

#include <array>
#include <iterator>
#include <string_view>

#include "TextBuffer.h"
#include "hdk/JacketHardware.h"
#include "win32/flashcards.h"
#include "win32/strings.h"

namespace {

// The identity the jacket's card carries at attribute address 16: the maker,
// a zero and the product, one character at every even address.
constexpr std::u16string_view kJacketIdentity{u"Velmor\0eDRO Halcyon Deck for GSM/GPRS", 37};
constexpr uint32_t kIdentityAddress = 16;

// Disks of the jacket are named so (later jackets number theirs).
constexpr WCHAR kJacketDiskPrefix[] = u"Velmor DISK";
constexpr size_t kJacketDiskPrefixChars = 11;

}  // namespace

bool IsJacketPresent() {
  std::array<uint8_t, 2 * kJacketIdentity.size()> window{};
  // From any process through the device manager, which hosts the jacket; a
  // card that cannot be read, or no jacket hosted at all, is no jacket.
  if (!hdk::hw::readJacketAttributes(kIdentityAddress, window.data(), static_cast<uint32_t>(window.size()))) {
    return false;
  }
  for (size_t i = 0; i < kJacketIdentity.size(); ++i) {
    if (window[2 * i] != kJacketIdentity[i]) return false;
  }
  return true;
}

LPCWSTR GetJacketFolder(LPCWSTR subPath) {
  static WCHAR buffer[MAX_PATH];
  buffer[0] = 0;
  if (!IsJacketPresent()) return buffer;
  WIN32_FIND_DATAW card;
  HANDLE find = FindFirstFlashCard(&card);
  if (find == INVALID_HANDLE_VALUE) return buffer;
  do {
    if (_wcsnicmp(card.cFileName, kJacketDiskPrefix, kJacketDiskPrefixChars) == 0) {
      if (subPath) {
        common::formatText(buffer, std::size(buffer), u"\\%s\\%s", card.cFileName, subPath);
      } else {
        common::formatText(buffer, std::size(buffer), u"\\%s", card.cFileName);
      }
      break;
    }
  } while (FindNextFlashCard(find, &card));
  FindClose(find);
  return buffer;
}
