// Windows-1252 (the system code page) and code page 437 (the OEM code page).
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/strings.h"

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned
// bytes map to the C1 controls of the same value, as the system does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 437, bytes 0x80-0xFF. Bytes below 0x80 are ASCII and controls.
constexpr std::array<char16_t, 128> kCodePage437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct SingleByteCodePage {
  std::array<char16_t, 256> toWide{};
  std::vector<std::pair<char16_t, unsigned char>> fromWide;  // sorted by character

  template <size_t N>
  SingleByteCodePage(const std::array<char16_t, N>& table, size_t first) {
    for (unsigned b = 0; b < 256; ++b) toWide[b] = static_cast<char16_t>(b);
    for (size_t i = 0; i < N; ++i) toWide[first + i] = table[i];
    for (unsigned b = 0; b < 256; ++b) fromWide.emplace_back(toWide[b], static_cast<unsigned char>(b));
    std::sort(fromWide.begin(), fromWide.end());
  }

  bool encode(char16_t c, unsigned char& out) const {
    auto found = std::lower_bound(fromWide.begin(), fromWide.end(), std::make_pair(c, static_cast<unsigned char>(0)));
    if (found == fromWide.end() || found->first != c) return false;
    out = found->second;
    return true;
  }
};

const SingleByteCodePage* singleByte(UINT codePage) {
  static const SingleByteCodePage windows1252(kWindows1252High, 0x80);
  static const SingleByteCodePage oem437(kCodePage437High, 0x80);
  if (codePage == CP_ACP || codePage == 1252) return &windows1252;
  if (codePage == CP_OEMCP || codePage == 437) return &oem437;
  return nullptr;
}

// Copies `text` to the caller's buffer as the conversion calls do: size query
// with a zero length, ERROR_INSUFFICIENT_BUFFER when it does not fit.
template <class Char>
int deliver(const std::basic_string<Char>& text, Char* destination, int destinationLength) {
  if (destinationLength == 0) return static_cast<int>(text.size());
  if (static_cast<size_t>(destinationLength) < text.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), destination);
  return static_cast<int>(text.size());
}

bool strictUtf8(std::string_view bytes, std::u16string& out) {
  out = hdk::fromUtf8(bytes);
  // fromUtf8 replaces bad sequences with U+FFFD; a genuine U+FFFD is EF BF BD.
  size_t genuine = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xEF && static_cast<unsigned char>(bytes[i + 1]) == 0xBF &&
        static_cast<unsigned char>(bytes[i + 2]) == 0xBD)
      ++genuine;
  }
  return static_cast<size_t>(std::count(out.begin(), out.end(), u'\uFFFD')) == genuine;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR destination,
                        int destinationLength) {
  if (!source || sourceLength < -1 || sourceLength == 0 || destinationLength < 0 ||
      (destinationLength > 0 && !destination)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view bytes = sourceLength == -1 ? std::string_view(source, std::char_traits<char>::length(source) + 1)
                                              : std::string_view(source, static_cast<size_t>(sourceLength));
  std::u16string text;
  if (codePage == CP_UTF8) {
    bool clean = strictUtf8(bytes, text);
    if (!clean && (flags & MB_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else if (const SingleByteCodePage* page = singleByte(codePage)) {
    for (char b : bytes) text += page->toWide[static_cast<unsigned char>(b)];
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliver(text, destination, destinationLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationLength, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  if (!source || sourceLength < -1 || sourceLength == 0 || destinationLength < 0 ||
      (destinationLength > 0 && !destination)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view text = sourceLength == -1 ? std::u16string_view(source, std::char_traits<char16_t>::length(source) + 1)
                                                : std::u16string_view(source, static_cast<size_t>(sourceLength));
  std::string bytes;
  if (codePage == CP_UTF8) {
    if (defaultChar || usedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    bytes = hdk::toUtf8(text);
    if (flags & WC_ERR_INVALID_CHARS) {
      std::u16string back = hdk::fromUtf8(bytes);
      if (back != text) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
    }
  } else if (const SingleByteCodePage* page = singleByte(codePage)) {
    char fallback = defaultChar ? *defaultChar : '?';
    bool usedDefault = false;
    for (char16_t c : text) {
      unsigned char b = 0;
      if (page->encode(c, b)) {
        bytes += static_cast<char>(b);
      } else {
        bytes += fallback;
        usedDefault = true;
      }
    }
    if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliver(bytes, destination, destinationLength);
}
