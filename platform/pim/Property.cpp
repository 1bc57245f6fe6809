/*
 * Keeps property values as little-endian bytes, whatever their type, and packs a list of them into
 * one run of bytes that can be unpacked again. Texts and integers are converted on the way in by
 * the factories and on the way out by the accessors. The list helpers work by identifier, and a
 * list built through putProperty holds each identifier once.
 */
#include "Property.h"

#include <algorithm>
#include <cstring>

namespace hdk::pim {
namespace {

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool getLe(const std::vector<uint8_t>& in, size_t& at, int bytes, uint32_t& value) {
  // `at` is compared with the size first, so the subtraction cannot wrap. On failure `at` stays
  // where it was.
  if (at > in.size() || in.size() - at < static_cast<size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  at += static_cast<size_t>(bytes);
  return true;
}

}  // namespace

Property Property::text(CEPROPID id, std::u16string_view value) {
  Property property{id, {}};
  // No closing zero is stored: "AB" becomes 41 00 42 00, and a reader that needs a terminator adds
  // it.
  for (char16_t unit : value) putLe(property.data, unit, 2);
  return property;
}

Property Property::integer(CEPROPID id, int16_t value) {
  Property property{id, {}};
  putLe(property.data, static_cast<uint16_t>(value), 2);
  return property;
}

Property Property::block(CEPROPID id, const uint8_t* bytes, size_t size) {
  // Null is allowed when the size is 0 and gives an empty block.
  return Property{id, std::vector<uint8_t>(bytes, bytes + size)};
}

std::u16string Property::asText() const {
  std::u16string value;
  // An odd byte at the end is ignored.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    value.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return value;
}

int16_t Property::asInteger() const {
  // Data too short for an integer reads as 0.
  if (data.size() < 2) return 0;
  return static_cast<int16_t>(data[0] | (data[1] << 8));
}

// Writes a 2-byte count, then for each property a 4-byte identifier, a 4-byte size and the data. A
// single integer property takes 2 + 4 + 4 + 2 = 12 bytes. The count field limits a list to 65535
// properties.
std::vector<uint8_t> encodeProperties(const PropertyList& properties) {
  std::vector<uint8_t> out;
  putLe(out, static_cast<uint32_t>(properties.size()), 2);
  for (const Property& property : properties) {
    putLe(out, property.id, 4);
    putLe(out, static_cast<uint32_t>(property.data.size()), 4);
    out.insert(out.end(), property.data.begin(), property.data.end());
  }
  return out;
}

std::optional<PropertyList> decodeProperties(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  uint32_t count = 0;
  if (!getLe(bytes, at, 2, count)) return std::nullopt;
  PropertyList properties;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0, size = 0;
    // The size is held against the bytes left before anything is copied, so cut-off input gives no
    // list.
    if (!getLe(bytes, at, 4, id) || !getLe(bytes, at, 4, size) || bytes.size() - at < size) return std::nullopt;
    properties.push_back(Property{id, std::vector<uint8_t>(bytes.begin() + static_cast<long>(at),
                                                           bytes.begin() + static_cast<long>(at + size))});
    at += size;
  }
  // Bytes left over after the last property also make the input invalid.
  if (at != bytes.size()) return std::nullopt;
  return properties;
}

const Property* findProperty(const PropertyList& properties, CEPROPID id) {
  for (const Property& property : properties) {
    if (property.id == id) return &property;
  }
  return nullptr;
}

// Replaces in place, so a changed property keeps its spot in the order; a new one goes to the end.
void putProperty(PropertyList& properties, Property property) {
  for (Property& existing : properties) {
    if (existing.id == property.id) {
      existing = std::move(property);
      return;
    }
  }
  properties.push_back(std::move(property));
}

// Drops every entry with the identifier, and does nothing when there is none.
void removeProperty(PropertyList& properties, CEPROPID id) {
  properties.erase(std::remove_if(properties.begin(), properties.end(),
                                  [id](const Property& property) { return property.id == id; }),
                   properties.end());
}

}  // namespace hdk::pim
