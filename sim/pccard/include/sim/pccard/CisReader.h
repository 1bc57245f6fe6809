#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hdk::sim {

struct Tuple {
  uint8_t code = 0;
  size_t offset = 0;  // of the code octet in the CIS
  std::vector<uint8_t> data;
};

// Walks a card information structure (the octets of the CIS, one per even
// attribute address). A chain that ends, runs past the CIS or has a link
// reaching beyond it gives no further tuple: a walk never reads outside.
class CisReader {
 public:
  explicit CisReader(std::span<const uint8_t> cis) : cis_(cis) {}

  // The first tuple with `code` (any tuple when `code` is empty).
  std::optional<Tuple> first(std::optional<uint8_t> code = std::nullopt) const;
  // The next one after `previous`.
  std::optional<Tuple> next(const Tuple& previous, std::optional<uint8_t> code = std::nullopt) const;
  std::vector<Tuple> all(std::optional<uint8_t> code = std::nullopt) const;

 private:
  std::optional<Tuple> scan(size_t offset, std::optional<uint8_t> code) const;
  std::span<const uint8_t> cis_;
};

// The octets of `tuple` from `offset` on, at most `length`: fewer, or none,
// when the request reaches past the tuple's end.
std::vector<uint8_t> tupleData(const Tuple& tuple, size_t offset, size_t length);

}  // namespace hdk::sim
