/*
 * Decodes the binary records of a skin from raw resource bytes, refusing short ones, and computes
 * text ids and the pressed colour.
 */
#include "LauncherSkinFormat.h"

#include <algorithm>

#include "win32/gdi.h"

namespace {

int16_t wordAt(const void* data, size_t index) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Joined byte by byte, so the data needs no alignment; FF FF gives -1.
  return static_cast<int16_t>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
}

constexpr int kSkinLanguages = 5;

}  // namespace

std::optional<LauncherSkinVersion> ParseSkinVersion(const void* data, DWORD size) {
  if (!data || size < 4) return std::nullopt;
  return LauncherSkinVersion{wordAt(data, 0), wordAt(data, 1)};
}

std::optional<LauncherButtonRecord> ParseButtonRecord(const void* data, DWORD size) {
  if (!data || size < LauncherButtonRecord::cFieldCount * 2) return std::nullopt;
  LauncherButtonRecord record;
  for (size_t i = 0; i < record.words.size(); ++i) record.words[i] = wordAt(data, i);
  return record;
}

UINT SkinTextId(UINT baseId, int language) {
  // Languages outside 0 to 4 use the base id.
  return language >= 0 && language < kSkinLanguages ? baseId + static_cast<UINT>(language) : baseId;
}

COLORREF PressedColour(COLORREF colour) {
  const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  const int most = std::max({red, green, blue}), least = std::min({red, green, blue});
  // Bright colours are halved, (200, 100, 50) to (100, 50, 25). Dark ones would hardly change, so
  // they are lightened, (20, 10, 5) to (52, 42, 37); no channel can exceed 97 there.
  if (most + least > 65) return RGB(red / 2, green / 2, blue / 2);
  return RGB(red + 32, green + 32, blue + 32);
}
