#include "SkinEntries.h"

#include <cstdint>

#include "hdk/Text.h"

void AddSkinEntry(std::vector<SkinEntry>& entries, SkinEntry entry, const std::u16string& firstMark,
                  const std::u16string& secondMark) {
  for (SkinEntry& listed : entries) {
    if (!hdk::equalsNoCase(listed.name, entry.name)) continue;
    if (listed.version.format == entry.version.format && listed.version.second == entry.version.second) return;
    const std::u16string name = listed.name;
    listed.name = name + u" " + firstMark;
    entry.name = name + u" " + secondMark;
    break;
  }
  entries.push_back(std::move(entry));
}

std::u16string SkinPathFromBlock(const void* data, size_t size) {
  std::u16string path;
  bool terminated = false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t at = 0; bytes && at + 1 < size; at += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (unit == 0) {
      terminated = true;
      break;
    }
    path += unit;
  }
  // A block cut short may name another file: it counts as no block.
  if (!terminated || path.empty()) return kDefaultSkinPath;
  return path;
}

std::vector<uint8_t> SkinPathBlock(const std::u16string& path) {
  std::vector<uint8_t> block;
  for (char16_t unit : path) {
    block.push_back(static_cast<uint8_t>(unit & 0xFF));
    block.push_back(static_cast<uint8_t>(unit >> 8));
  }
  block.push_back(0);
  block.push_back(0);
  return block;
}
