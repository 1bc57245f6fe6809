// The card information structure as Card Services reads it: the tuple walk,
// the card's PnP id and the parsed configuration tuples. Pure functions over
// the CIS octets (one per even attribute address).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/pcmcia.h"

namespace hdk::hw::cis {

struct TupleAt {
  size_t offset = 0;  // of the code octet
  uint8_t code = 0;
  uint8_t link = 0;   // octets of data that follow the link field
};

// The first tuple at or after `from` with code `desired` (TUPLE_ANY: any);
// link tuples only when `withLinks`. Nothing once the chain ends or would
// leave the CIS.
std::optional<TupleAt> findTuple(std::span<const uint8_t> cis, size_t from, uint8_t desired, bool withLinks);
// Where the tuple after `tuple` starts.
size_t after(const TupleAt& tuple);
// The tuple's data octets.
std::span<const uint8_t> dataOf(std::span<const uint8_t> cis, const TupleAt& tuple);

// "<manufacturer>-<product>-<check>"; empty when the card has no CISTPL_VERS_1.
std::u16string pnpId(std::span<const uint8_t> cis);

std::optional<PARSED_CONFIG> parseConfig(std::span<const uint8_t> cis);
std::vector<PARSED_CFTABLE> parseConfigTable(std::span<const uint8_t> cis);

}  // namespace hdk::hw::cis
