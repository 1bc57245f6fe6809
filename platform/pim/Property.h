// One stored property of a record, and the byte form a record's property list
// is kept in: a 16-bit count, then per property its 32-bit identifier, a
// 32-bit length and that many bytes (a text's UTF-16 units without their zero,
// a 16-bit integer, or a block). Little-endian throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/database.h"

namespace hdk::pim {

struct Property {
  CEPROPID id = 0;
  std::vector<uint8_t> data;

  static Property text(CEPROPID id, std::u16string_view value);
  static Property integer(CEPROPID id, int16_t value);
  static Property block(CEPROPID id, const uint8_t* bytes, size_t size);

  WORD type() const { return TypeFromPropID(id); }
  std::u16string asText() const;
  int16_t asInteger() const;
};

using PropertyList = std::vector<Property>;

std::vector<uint8_t> encodeProperties(const PropertyList& properties);
// Nothing when the bytes are not a whole property list.
std::optional<PropertyList> decodeProperties(const std::vector<uint8_t>& bytes);

// The property with that identifier, or null.
const Property* findProperty(const PropertyList& properties, CEPROPID id);
// Replaces the property of that identifier in place, or appends it.
void putProperty(PropertyList& properties, Property property);
void removeProperty(PropertyList& properties, CEPROPID id);

}  // namespace hdk::pim
