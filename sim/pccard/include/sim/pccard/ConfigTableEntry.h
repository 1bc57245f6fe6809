#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hdk::sim {

struct IoRange {
  uint32_t base = 0;
  uint32_t lengthField = 0;  // as coded: the number of ports minus one
  bool operator==(const IoRange&) const = default;
};

// What a CISTPL_CFTABLE_ENTRY body says about one configuration: its index
// (the value for the configuration option register) and its I/O space.
struct ConfigTableEntry {
  uint8_t index = 0;
  bool isDefault = false;
  bool hasIo = false;
  uint8_t ioAddressLines = 0;
  std::vector<IoRange> ioRanges;
};

// Reads the entry from a tuple body; nothing when the body ends inside a field.
std::optional<ConfigTableEntry> parseConfigTableEntry(std::span<const uint8_t> body);

}  // namespace hdk::sim
