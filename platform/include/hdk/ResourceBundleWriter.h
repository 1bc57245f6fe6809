// Builds the byte form of a resource bundle (hdk/ResourceBundle.h). Used by the
// resource compiler and by tests that need a bundle file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hdk/ResourceBundle.h"

namespace hdk {

class ResourceBundleWriter {
 public:
  // Returns false when the type and name are taken already.
  bool add(const ResourceKey& type, const ResourceKey& name, std::vector<uint8_t> data);
  // Returns false when the id has a text already.
  bool addString(uint32_t id, std::u16string_view text);
  std::vector<uint8_t> build() const;

 private:
  std::map<std::pair<ResourceKey, ResourceKey>, std::vector<uint8_t>> resources_;
  std::map<uint32_t, std::u16string> strings_;
};

}  // namespace hdk
