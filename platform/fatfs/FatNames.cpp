#include "FatNames.h"

#include <string>

namespace hdk::fat {
namespace {

// Characters a short name may hold besides letters and digits.
bool shortChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return true;
  if (c >= u'0' && c <= u'9') return true;
  return std::u16string_view(u"$%'-_@~`!(){}^#&").find(c) != std::u16string_view::npos;
}

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

}  // namespace

std::u16string shortDisplay(const ShortName& name) {
  std::u16string out;
  int end = 8;
  while (end > 0 && name[size_t(end - 1)] == ' ') --end;
  for (int i = 0; i < end; ++i) out += char16_t(i == 0 && name[0] == 0x05 ? 0xE5 : name[size_t(i)]);
  int extEnd = 11;
  while (extEnd > 8 && name[size_t(extEnd - 1)] == ' ') --extEnd;
  if (extEnd > 8) {
    out += u'.';
    for (int i = 8; i < extEnd; ++i) out += char16_t(name[size_t(i)]);
  }
  return out;
}

bool exactShortName(const std::u16string& longName, ShortName& out) {
  if (longName.empty() || longName == u"." || longName == u"..") return false;
  auto dot = longName.find(u'.');
  std::u16string base = longName.substr(0, dot);
  std::u16string ext = dot == std::u16string::npos ? u"" : longName.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find(u'.') != std::u16string::npos) return false;
  if (dot != std::u16string::npos && ext.empty()) return false;
  out.fill(' ');
  for (size_t i = 0; i < base.size(); ++i) {
    if (!shortChar(base[i])) return false;
    out[i] = uint8_t(base[i]);
  }
  for (size_t i = 0; i < ext.size(); ++i) {
    if (!shortChar(ext[i])) return false;
    out[8 + i] = uint8_t(ext[i]);
  }
  return true;
}

ShortName generatedShortName(const std::u16string& longName, const std::function<bool(const ShortName&)>& taken) {
  auto lastDot = longName.rfind(u'.');
  std::u16string base = lastDot == std::u16string::npos || lastDot == 0 ? longName : longName.substr(0, lastDot);
  std::u16string ext = lastDot == std::u16string::npos || lastDot == 0 ? u"" : longName.substr(lastDot + 1);
  auto clean = [](const std::u16string& s, size_t limit) {
    std::string out;
    for (char16_t c : s) {
      if (c == u' ' || c == u'.') continue;
      char16_t u = upper(c);
      out += shortChar(u) ? char(u) : '_';
      if (out.size() == limit) break;
    }
    return out;
  };
  std::string b = clean(base, 8), e = clean(ext, 3);
  if (b.empty()) b = "_";
  for (unsigned n = 1; n < 1000000; ++n) {
    std::string tail = "~" + std::to_string(n);
    std::string stem = b.substr(0, std::min(b.size(), 8 - tail.size())) + tail;
    ShortName name;
    name.fill(' ');
    for (size_t i = 0; i < stem.size(); ++i) name[i] = uint8_t(stem[i]);
    for (size_t i = 0; i < e.size(); ++i) name[8 + i] = uint8_t(e[i]);
    if (!taken(name)) return name;
  }
  ShortName fallback;
  fallback.fill('_');
  return fallback;
}

uint8_t shortNameChecksum(const ShortName& name) {
  uint8_t sum = 0;
  for (uint8_t c : name) sum = uint8_t(((sum & 1) ? 0x80 : 0) + (sum >> 1) + c);
  return sum;
}

bool validLongName(const std::u16string& name) {
  if (name.empty() || name.size() > 255 || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c < 0x20) return false;
    if (std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) return false;
  }
  // Trailing spaces and dots are not kept by FAT file systems.
  return name.back() != u' ' && name.back() != u'.';
}

}  // namespace hdk::fat
