#include "hdk/ResourceBundle.h"

#include <bit>

#include "ByteOrder.h"
#include "hdk/Text.h"

namespace hdk {
namespace {

using resources::readLe16;
using resources::readLe32;

// Strings are handed out in place as UTF-16LE code units.
static_assert(std::endian::native == std::endian::little);

constexpr size_t kHeaderSize = 20;
constexpr size_t kEntrySize = 16;
constexpr size_t kLanguageEntrySize = 20;
constexpr uint16_t kPrimaryMask = 0x3FF;
constexpr uint16_t kEnglish = 0x09;
constexpr uint32_t kMaxNumber = 0xFFFF;

bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool readKey(const std::vector<uint8_t>& bytes, uint32_t raw, ResourceKey& key, std::string* error) {
  if (!(raw & resources::kBundleNameFlag)) {
    if (raw > kMaxNumber) return fail(error, "resource number out of range");
    key = ResourceKey::fromNumber(raw);
    return true;
  }
  size_t offset = raw & ~resources::kBundleNameFlag;
  if (offset + 2 > bytes.size()) return fail(error, "resource name outside the bundle");
  size_t length = readLe16(&bytes[offset]);
  if (length == 0 || offset + 2 + 2 * length > bytes.size()) return fail(error, "resource name outside the bundle");
  std::u16string name(length, u'\0');
  for (size_t i = 0; i < length; ++i) name[i] = readLe16(&bytes[offset + 2 + 2 * i]);
  key = ResourceKey::fromName(name);
  return true;
}

// How well a set in `have` serves a lookup for `want`: lower is better.
int languageRank(uint16_t have, uint16_t want) {
  if (have == want) return 0;
  if (want != 0 && (have & kPrimaryMask) == (want & kPrimaryMask)) return 1;
  if (have == 0) return 2;
  if ((have & kPrimaryMask) == kEnglish) return 3;
  return 4;
}

std::optional<std::u16string_view> stringInBlock(std::span<const uint8_t> data, uint32_t id) {
  // The block's strings are walked with bounds checks: a bundle that passed
  // parse() may still carry a short or garbled table.
  size_t at = 0;
  for (uint32_t index = 0; index < kStringsPerBlock; ++index) {
    if (at + 2 > data.size()) return std::nullopt;
    size_t length = readLe16(&data[at]);
    at += 2;
    if (at + 2 * length > data.size()) return std::nullopt;
    if (index == (id & 15)) {
      if (length == 0) return std::nullopt;
      // Bundles are built 4-byte aligned and every string starts on an even
      // offset, so the code units can be read in place.
      if (reinterpret_cast<uintptr_t>(&data[at]) % alignof(char16_t) != 0) return std::nullopt;
      return std::u16string_view(reinterpret_cast<const char16_t*>(&data[at]), length);
    }
    at += 2 * length;
  }
  return std::nullopt;
}

}  // namespace

ResourceKey ResourceKey::fromName(std::u16string_view text) { return {0, hdk::upperCase(text)}; }

bool ResourceKey::operator<(const ResourceKey& other) const {
  if (isName() != other.isName()) return !isName();
  return isName() ? name < other.name : number < other.number;
}

std::optional<ResourceBundle> ResourceBundle::parse(std::vector<uint8_t> bytes, std::string* error) {
  if (bytes.size() < kHeaderSize || std::string_view(reinterpret_cast<const char*>(bytes.data()), 8) != kBundleMagic) {
    fail(error, "not a resource bundle");
    return std::nullopt;
  }
  const uint32_t version = readLe32(&bytes[8]);
  if (version != 1 && version != 2) {
    fail(error, "unknown bundle version");
    return std::nullopt;
  }
  const size_t entrySize = version == 2 ? kLanguageEntrySize : kEntrySize;
  uint64_t count = readLe32(&bytes[12]);
  if (readLe32(&bytes[16]) != bytes.size() || kHeaderSize + count * entrySize > bytes.size()) {
    fail(error, "truncated bundle");
    return std::nullopt;
  }
  ResourceBundle bundle;
  bundle.bytes_ = std::move(bytes);
  const auto& b = bundle.bytes_;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &b[kHeaderSize + i * entrySize];
    ResourceEntry entry;
    if (version == 2) {
      const uint32_t language = readLe32(e + 8);
      if (language > 0xFFFF) {
        fail(error, "resource language out of range");
        return std::nullopt;
      }
      entry.language = static_cast<uint16_t>(language);
      bundle.hasLanguages_ = bundle.hasLanguages_ || language != 0;
    }
    const uint8_t* place = version == 2 ? e + 4 : e;
    uint64_t offset = readLe32(place + 8);
    uint64_t size = readLe32(place + 12);
    if (!readKey(b, readLe32(e), entry.type, error) || !readKey(b, readLe32(e + 4), entry.name, error)) {
      return std::nullopt;
    }
    if (offset + size > b.size()) {
      fail(error, "resource data outside the bundle");
      return std::nullopt;
    }
    entry.data = std::span<const uint8_t>(b.data() + offset, size);
    bundle.entries_.push_back(std::move(entry));
  }
  return bundle;
}

const ResourceEntry* ResourceBundle::find(const ResourceKey& type, const ResourceKey& name, uint16_t language) const {
  const ResourceEntry* best = nullptr;
  int bestRank = 0;
  for (const auto& entry : entries_) {
    if (!(entry.type == type && entry.name == name)) continue;
    const int rank = languageRank(entry.language, language);
    if (!best || rank < bestRank) {
      best = &entry;
      bestRank = rank;
    }
  }
  return best;
}

bool ResourceBundle::hasType(const ResourceKey& type) const {
  for (const auto& entry : entries_) {
    if (entry.type == type) return true;
  }
  return false;
}

std::optional<std::u16string_view> ResourceBundle::findString(uint32_t id, uint16_t language) const {
  const ResourceKey type = ResourceKey::fromNumber(kResourceTypeString);
  const ResourceKey block = ResourceKey::fromNumber((id >> 4) + 1);
  // A text missing from the best block is taken from the next best.
  const ResourceEntry* best = nullptr;
  std::optional<std::u16string_view> bestText;
  int bestRank = 0;
  for (const auto& entry : entries_) {
    if (!(entry.type == type && entry.name == block)) continue;
    const int rank = languageRank(entry.language, language);
    if (best && rank >= bestRank) continue;
    if (auto text = stringInBlock(entry.data, id)) {
      best = &entry;
      bestRank = rank;
      bestText = text;
    }
  }
  return bestText;
}

}  // namespace hdk
