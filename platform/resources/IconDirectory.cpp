#include "hdk/IconDirectory.h"

#include <cstdlib>

#include "ByteOrder.h"

namespace hdk {
namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;

std::optional<std::vector<IconImageEntry>> refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<IconImageEntry>> parseIconDirectory(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() < kHeaderSize) return refuse(error, "icon file cut short");
  if (resources::readLe16(bytes.data()) != 0 || resources::readLe16(bytes.data() + 2) != 1) return refuse(error, "not an icon file");
  size_t count = resources::readLe16(bytes.data() + 4);
  if (count == 0) return refuse(error, "icon file without images");
  if (bytes.size() < kHeaderSize + count * kEntrySize) return refuse(error, "icon directory cut short");
  std::vector<IconImageEntry> entries;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes.data() + kHeaderSize + i * kEntrySize;
    IconImageEntry entry;
    entry.width = e[0] ? e[0] : 256;
    entry.height = e[1] ? e[1] : 256;
    entry.bitsPerPixel = resources::readLe16(e + 6);
    entry.size = resources::readLe32(e + 8);
    entry.offset = resources::readLe32(e + 12);
    if (entry.size == 0 || entry.offset > bytes.size() || entry.size > bytes.size() - entry.offset) {
      return refuse(error, "icon image outside the file");
    }
    entries.push_back(entry);
  }
  return entries;
}

const IconImageEntry* bestIconEntry(const std::vector<IconImageEntry>& entries, int width, int height) {
  const IconImageEntry* best = nullptr;
  int bestDistance = 0;
  for (const IconImageEntry& entry : entries) {
    int distance = std::abs(entry.width - width) + std::abs(entry.height - height);
    if (!best || distance < bestDistance || (distance == bestDistance && entry.bitsPerPixel > best->bitsPerPixel)) {
      best = &entry;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace hdk
