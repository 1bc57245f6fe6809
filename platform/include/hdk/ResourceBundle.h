// The resource bundle: the platform's own container for a module's resources.
// Programs and libraries carry one in their ELF file (section ".hdk_resources",
// put there by hdk_embed_resources in cmake/Resources.cmake); language files and
// skins are bundle files on their own, loaded as data.
//
// Byte form (every number little-endian, offsets from the start of the bundle):
//
//   offset  size  field
//   0       8     magic "HDKRSRC\0"
//   8       4     format version, 1 or 2
//   12      4     entry count N
//   16      4     total size of the bundle in bytes
//   20      16*N  entries (version 1), sorted by type key then name key:
//                   +0  type key   +4  name key   +8  data offset   +12 data size
//           20*N  entries (version 2), sorted by type key, name key, language:
//                   +0  type key   +4  name key   +8  language   +12 data offset   +16 data size
//   ...           names and data, each starting on a 4-byte boundary
//
// A version 2 bundle carries sets of one resource in several languages (a
// LANGID in the low 16 bits; 0 is the neutral set, which every version 1
// entry belongs to). A lookup asks for a language and gets the best set of
// that type and name: the same LANGID, then the same primary language, then
// the neutral set, then English, then the first.
//
// A key below 0x10000 is a number (the type numbers are the handheld's:
// 2 bitmap, 4 menu, 5 dialog, 6 string table, 10 raw data); a key with bit 31
// set names a text: its low 31 bits are the offset of a 16-bit length followed
// by that many UTF-16 code units, stored in upper case ("CMD_MAP", "PNG").
//
// String tables keep the handheld's layout: string id I lives in the block
// with name (I >> 4) + 1 at position I & 15; a block is 16 strings, each a
// 16-bit length and its UTF-16 code units without terminator; absent strings
// have length 0. A bitmap is a device-independent bitmap without its file
// header (the .bmp file minus its first 14 bytes). Dialog and menu templates
// will take their own type numbers with the same entry form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hdk {

// One side of a resource's identity: a number or an upper-case text.
struct ResourceKey {
  uint32_t number = 0;
  std::u16string name;  // empty for a number

  static ResourceKey fromNumber(uint32_t n) { return {n, {}}; }
  static ResourceKey fromName(std::u16string_view text);  // folds case
  bool isName() const { return !name.empty(); }
  bool operator==(const ResourceKey&) const = default;
  bool operator<(const ResourceKey& other) const;  // numbers before names
};

struct ResourceEntry {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;  // LANGID, 0 neutral
  std::span<const uint8_t> data;  // points into the bundle's bytes
};

inline constexpr uint32_t kResourceTypeBitmap = 2;
inline constexpr uint32_t kResourceTypeMenu = 4;
inline constexpr uint32_t kResourceTypeDialog = 5;
inline constexpr uint32_t kResourceTypeString = 6;
inline constexpr uint32_t kResourceTypeRawData = 10;
inline constexpr uint32_t kResourceTypeGroupIcon = 14;  // an .ico file as it stands
inline constexpr uint32_t kResourceTypeVersion = 16;
inline constexpr uint32_t kStringsPerBlock = 16;
inline constexpr std::string_view kBundleMagic{"HDKRSRC\0", 8};
inline constexpr std::string_view kBundleSection = ".hdk_resources";

// A parsed bundle: owns its bytes; entries point into them and stay valid for
// the object's life.
class ResourceBundle {
 public:
  // Checks every offset and length against the bytes; nullopt with a reason in
  // `error` when the bundle is truncated or malformed.
  static std::optional<ResourceBundle> parse(std::vector<uint8_t> bytes, std::string* error = nullptr);

  ResourceBundle(ResourceBundle&&) = default;
  ResourceBundle& operator=(ResourceBundle&&) = default;

  const std::vector<ResourceEntry>& entries() const { return entries_; }
  // The best set for `language` (a LANGID; 0 asks for the neutral set).
  const ResourceEntry* find(const ResourceKey& type, const ResourceKey& name, uint16_t language = 0) const;
  bool hasType(const ResourceKey& type) const;
  // True when some resource is carried in a set of a language (not neutral).
  bool hasLanguages() const { return hasLanguages_; }
  // The string's code units inside the bundle, from the best string block for
  // `language` that holds it; nullopt when absent or empty.
  std::optional<std::u16string_view> findString(uint32_t id, uint16_t language = 0) const;

 private:
  ResourceBundle() = default;
  std::vector<uint8_t> bytes_;
  std::vector<ResourceEntry> entries_;
  bool hasLanguages_ = false;
};

}  // namespace hdk
