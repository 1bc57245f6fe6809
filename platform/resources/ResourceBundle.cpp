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
constexpr uint32_t kNameFlag = 0x80000000u;
constexpr uint32_t kMaxNumber = 0xFFFF;

bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool readKey(const std::vector<uint8_t>& bytes, uint32_t raw, ResourceKey& key, std::string* error) {
  if (!(raw & kNameFlag)) {
    if (raw > kMaxNumber) return fail(error, "resource number out of range");
    key = ResourceKey::fromNumber(raw);
    return true;
  }
  size_t offset = raw & ~kNameFlag;
  if (offset + 2 > bytes.size()) return fail(error, "resource name outside the bundle");
  size_t length = readLe16(&bytes[offset]);
  if (length == 0 || offset + 2 + 2 * length > bytes.size()) return fail(error, "resource name outside the bundle");
  std::u16string name(length, u'\0');
  for (size_t i = 0; i < length; ++i) name[i] = readLe16(&bytes[offset + 2 + 2 * i]);
  key = ResourceKey::fromName(name);
  return true;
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
  if (readLe32(&bytes[8]) != 1) {
    fail(error, "unknown bundle version");
    return std::nullopt;
  }
  uint64_t count = readLe32(&bytes[12]);
  if (readLe32(&bytes[16]) != bytes.size() || kHeaderSize + count * kEntrySize > bytes.size()) {
    fail(error, "truncated bundle");
    return std::nullopt;
  }
  ResourceBundle bundle;
  bundle.bytes_ = std::move(bytes);
  const auto& b = bundle.bytes_;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &b[kHeaderSize + i * kEntrySize];
    ResourceEntry entry;
    uint64_t offset = readLe32(e + 8);
    uint64_t size = readLe32(e + 12);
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

const ResourceEntry* ResourceBundle::find(const ResourceKey& type, const ResourceKey& name) const {
  for (const auto& entry : entries_) {
    if (entry.type == type && entry.name == name) return &entry;
  }
  return nullptr;
}

bool ResourceBundle::hasType(const ResourceKey& type) const {
  for (const auto& entry : entries_) {
    if (entry.type == type) return true;
  }
  return false;
}

std::optional<std::u16string_view> ResourceBundle::findString(uint32_t id) const {
  const ResourceEntry* block =
      find(ResourceKey::fromNumber(kResourceTypeString), ResourceKey::fromNumber((id >> 4) + 1));
  if (!block) return std::nullopt;
  // The block's strings are walked with bounds checks: a bundle that passed
  // parse() may still carry a short or garbled table.
  size_t at = 0;
  const auto& data = block->data;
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

}  // namespace hdk
