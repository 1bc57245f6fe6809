#include "modem/CharacterSet.h"

#include "modem/GsmPacking.h"

#include <cstdint>
#include <cstdio>

namespace hdk::sim {
namespace {

// 23.038 6.2.1: the default alphabet as Unicode.
constexpr char16_t kDefaultAlphabet[128] = {
    0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC, 0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D,
    0x00C5, 0x00E5, 0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8, 0x03A3, 0x0398, 0x039E, 0x00A0,
    0x00C6, 0x00E6, 0x00DF, 0x00C9, 0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7, 0x00BF, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1,
    0x00FC, 0x00E0,
};
constexpr char kEscape = 0x1B;

// 23.038 6.2.1.1: the extension table (after the escape code).
struct Extension {
  char code;
  char16_t unicode;
};
constexpr Extension kExtension[] = {{0x0A, 0x000C}, {0x14, 0x005E}, {0x28, 0x007B}, {0x29, 0x007D}, {0x2F, 0x005C},
                                    {0x3C, 0x005B}, {0x3D, 0x007E}, {0x3E, 0x005D}, {0x40, 0x007C}, {0x65, 0x20AC}};

}  // namespace

std::u16string unicodeFromDefaultAlphabet(std::string_view stored) {
  std::u16string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(stored[i]) & 0x7F;
    if (code == kEscape && i + 1 < stored.size()) {
      const char next = static_cast<char>(stored[++i] & 0x7F);
      char16_t found = u' ';
      for (const Extension& e : kExtension) {
        if (e.code == next) found = e.unicode;
      }
      out.push_back(found);
      continue;
    }
    out.push_back(kDefaultAlphabet[code]);
  }
  return out;
}

std::optional<std::string> defaultAlphabetFromUnicode(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    bool found = false;
    for (int code = 0; code < 128 && !found; ++code) {
      if (code != kEscape && kDefaultAlphabet[code] == c) {
        out.push_back(static_cast<char>(code));
        found = true;
      }
    }
    for (const Extension& e : kExtension) {
      if (!found && e.unicode == c) {
        out.push_back(kEscape);
        out.push_back(e.code);
        found = true;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<CharacterSet> characterSetNamed(std::string_view name) {
  if (name == "GSM") return CharacterSet::Gsm;
  if (name == "IRA") return CharacterSet::Ira;
  if (name == "UCS2") return CharacterSet::Ucs2;
  if (name == "8859-1") return CharacterSet::Latin1;
  if (name == "HEX") return CharacterSet::Hex;
  return std::nullopt;
}

const char* characterSetName(CharacterSet set) {
  switch (set) {
    case CharacterSet::Gsm: return "GSM";
    case CharacterSet::Ira: return "IRA";
    case CharacterSet::Ucs2: return "UCS2";
    case CharacterSet::Latin1: return "8859-1";
    case CharacterSet::Hex: return "HEX";
  }
  return "GSM";
}

const char* characterSetList() { return "(\"GSM\",\"IRA\",\"8859-1\",\"UCS2\",\"HEX\")"; }

std::string toHostText(std::string_view stored, CharacterSet set) {
  if (set == CharacterSet::Gsm) return std::string(stored);
  if (set == CharacterSet::Hex) return toHex(stored);
  std::string out;
  for (char16_t c : unicodeFromDefaultAlphabet(stored)) {
    if (set == CharacterSet::Ira || set == CharacterSet::Latin1) {
      const char16_t limit = set == CharacterSet::Ira ? 0x80 : 0x100;
      out.push_back(c < limit ? static_cast<char>(c) : '?');
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::optional<std::string> fromHostText(std::string_view host, CharacterSet set) {
  if (set == CharacterSet::Gsm) return std::string(host);
  std::u16string text;
  if (set == CharacterSet::Hex) {
    std::string codes;
    if (!fromHex(host, codes)) return std::nullopt;
    for (char c : codes) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    }
    return codes;
  }
  if (set == CharacterSet::Ira || set == CharacterSet::Latin1) {
    for (char c : host) {
      if (set == CharacterSet::Ira && static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
  } else {
    if (host.size() % 4 != 0) return std::nullopt;
    for (std::size_t i = 0; i < host.size(); i += 4) {
      int unit = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const int digit = hexValue(host[i + k]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + digit;
      }
      text.push_back(static_cast<char16_t>(unit));
    }
  }
  return defaultAlphabetFromUnicode(text);
}

}  // namespace hdk::sim
