// Builds the byte form of a resource bundle (hdk/ResourceBundle.h). Used by the
// resource compiler and by tests that need a bundle file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "hdk/ResourceBundle.h"

namespace hdk {

class ResourceBundleWriter {
 public:
  // Returns false when the type and name are taken already in that language
  // (a LANGID; 0 is the neutral set).
  bool add(const ResourceKey& type, const ResourceKey& name, std::vector<uint8_t> data, uint16_t language = 0);
  // Returns false when the id has a text already in that language.
  bool addString(uint32_t id, std::u16string_view text, uint16_t language = 0);
  // Format version 1 while every resource is neutral, else version 2.
  std::vector<uint8_t> build() const;

 private:
  using Key = std::tuple<ResourceKey, ResourceKey, uint16_t>;
  std::map<Key, std::vector<uint8_t>> resources_;
  std::map<std::pair<uint16_t, uint32_t>, std::u16string> strings_;
};

}  // namespace hdk
