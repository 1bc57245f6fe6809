#include "hdk/ResourceBundleWriter.h"

#include "ByteOrder.h"

namespace hdk {
namespace {

using resources::appendLe16;
using resources::appendLe32;
using resources::writeLe32;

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
  return resources::kBundleNameFlag | offset;
}

}  // namespace

bool ResourceBundleWriter::add(const ResourceKey& type, const ResourceKey& name, std::vector<uint8_t> data,
                               uint16_t language) {
  return resources_.emplace(Key{type, name, language}, std::move(data)).second;
}

bool ResourceBundleWriter::addString(uint32_t id, std::u16string_view text, uint16_t language) {
  return strings_.emplace(std::make_pair(language, id), std::u16string(text)).second;
}

std::vector<uint8_t> ResourceBundleWriter::build() const {
  auto all = resources_;
  // Blocks by language, then block name.
  std::map<std::pair<uint16_t, uint32_t>, std::vector<std::u16string>> blocks;
  for (const auto& [key, text] : strings_) {
    const auto& [language, id] = key;
    auto& block = blocks[{language, (id >> 4) + 1}];
    block.resize(kStringsPerBlock);
    block[id & 15] = text;
  }
  for (const auto& [key, texts] : blocks) {
    std::vector<uint8_t> data;
    for (const auto& text : texts) {
      appendLe16(data, static_cast<uint16_t>(text.size()));
      for (char16_t c : text) appendLe16(data, c);
    }
    all[Key{ResourceKey::fromNumber(kResourceTypeString), ResourceKey::fromNumber(key.second), key.first}] =
        std::move(data);
  }

  bool languages = false;
  for (const auto& [key, data] : all) languages = languages || std::get<2>(key) != 0;
  const size_t entrySize = languages ? 20 : 16;
  std::vector<uint8_t> out(kBundleMagic.begin(), kBundleMagic.end());
  appendLe32(out, languages ? 2 : 1);
  appendLe32(out, static_cast<uint32_t>(all.size()));
  appendLe32(out, 0);  // total size, known at the end
  size_t table = out.size();
  out.resize(table + entrySize * all.size());
  size_t index = 0;
  for (const auto& [key, data] : all) {
    size_t entry = table + entrySize * index++;
    writeLe32(out, entry, placeKey(out, std::get<0>(key)));
    writeLe32(out, entry + 4, placeKey(out, std::get<1>(key)));
    if (languages) {
      writeLe32(out, entry + 8, std::get<2>(key));
      entry += 4;
    }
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
