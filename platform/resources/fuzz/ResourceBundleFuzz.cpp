// A resource bundle as a program or a language file carries it (a language
// file may come from anywhere). Oracle: a bundle the reader takes finds each
// of its own entries again, and every string it holds lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hdk/ResourceBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bundle = hdk::ResourceBundle::parse(std::vector<uint8_t>(data, data + size));
  if (!bundle) return 0;
  for (const hdk::ResourceEntry& entry : bundle->entries()) {
    if (bundle->find(entry.type, entry.name) == nullptr) std::abort();
  }
  for (uint32_t id = 0; id < 64; ++id) {
    if (auto text = bundle->findString(id)) {
      volatile char16_t sum = 0;
      for (char16_t unit : *text) sum = static_cast<char16_t>(sum + unit);
    }
  }
  return 0;
}
