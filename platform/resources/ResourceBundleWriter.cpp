#include "hdk/ResourceBundleWriter.h"

#include "ByteOrder.h"

namespace hdk {
namespace {

using resources::appendLe16;
using resources::appendLe32;
using resources::writeLe32;

constexpr uint32_t kNameFlag = 0x80000000u;

void alignTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}

// Appends a key's text (if any) and returns the key's 32-bit form.
uint32_t placeKey(std::vector<uint8_t>& out, const ResourceKey& key) {
  if (!key.isName()) return key.number;
  alignTo4(out);
  auto offset = static_cast<uint32_t>(out.size());
  appendLe16(out, static_cast<uint16_t>(key.name.size()));
  for (char16_t c : key.name) appendLe16(out, c);
  return kNameFlag | offset;
}

}  // namespace

bool ResourceBundleWriter::add(const ResourceKey& type, const ResourceKey& name, std::vector<uint8_t> data) {
  return resources_.emplace(std::make_pair(type, name), std::move(data)).second;
}

bool ResourceBundleWriter::addString(uint32_t id, std::u16string_view text) {
  return strings_.emplace(id, std::u16string(text)).second;
}

std::vector<uint8_t> ResourceBundleWriter::build() const {
  auto all = resources_;
  std::map<uint32_t, std::vector<std::u16string>> blocks;
  for (const auto& [id, text] : strings_) {
    auto& block = blocks[(id >> 4) + 1];
    block.resize(kStringsPerBlock);
    block[id & 15] = text;
  }
  for (const auto& [blockName, texts] : blocks) {
    std::vector<uint8_t> data;
    for (const auto& text : texts) {
      appendLe16(data, static_cast<uint16_t>(text.size()));
      for (char16_t c : text) appendLe16(data, c);
    }
    all[{ResourceKey::fromNumber(kResourceTypeString), ResourceKey::fromNumber(blockName)}] = std::move(data);
  }

  std::vector<uint8_t> out(kBundleMagic.begin(), kBundleMagic.end());
  appendLe32(out, 1);
  appendLe32(out, static_cast<uint32_t>(all.size()));
  appendLe32(out, 0);  // total size, known at the end
  size_t table = out.size();
  out.resize(table + 16 * all.size());
  size_t index = 0;
  for (const auto& [key, data] : all) {
    size_t entry = table + 16 * index++;
    writeLe32(out, entry, placeKey(out, key.first));
    writeLe32(out, entry + 4, placeKey(out, key.second));
    alignTo4(out);
    writeLe32(out, entry + 8, static_cast<uint32_t>(out.size()));
    writeLe32(out, entry + 12, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  alignTo4(out);
  writeLe32(out, 16, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace hdk
