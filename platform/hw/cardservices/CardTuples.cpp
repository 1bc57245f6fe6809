#include "CardTuples.h"

#include <algorithm>
#include <cstdio>

#include "sim/pccard/ConfigTableEntry.h"

namespace hdk::hw::cis {
namespace {

constexpr uint8_t CISTPL_NULL = 0x00;
constexpr uint8_t CISTPL_LONGLINK_A = 0x11;
constexpr uint8_t CISTPL_LONGLINK_C = 0x12;
constexpr uint8_t CISTPL_LINKTARGET = 0x13;
constexpr uint8_t CISTPL_NO_LINK = 0x14;
constexpr uint8_t CISTPL_END = 0xFF;
// A link field of 0xFF ends the chain.
constexpr uint8_t kEndOfChain = 0xFF;

bool isLink(uint8_t code) { return code >= CISTPL_LONGLINK_A && code <= CISTPL_NO_LINK; }

// CRC-16 with the CCITT polynomial (x^16 + x^12 + x^5 + 1), initial value FFFF.
uint16_t crc16(std::span<const uint8_t> octets) {
  uint16_t crc = 0xFFFF;
  for (uint8_t octet : octets) {
    crc ^= uint16_t(octet) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
  }
  return crc;
}

std::u16string asPnpText(std::span<const uint8_t> text) {
  std::u16string out;
  for (uint8_t c : text) out += c == ' ' ? u'_' : char16_t(c);
  return out;
}

}  // namespace

std::optional<TupleAt> findTuple(std::span<const uint8_t> cis, size_t from, uint8_t desired, bool withLinks) {
  size_t at = from;
  while (at < cis.size()) {
    uint8_t code = cis[at];
    if (code == CISTPL_END) return std::nullopt;
    if (code == CISTPL_NULL) {  // a filler octet without a link field
      ++at;
      continue;
    }
    if (at + 1 >= cis.size()) return std::nullopt;
    uint8_t link = cis[at + 1];
    if (link == kEndOfChain || at + 2 + link > cis.size()) return std::nullopt;
    TupleAt tuple{at, code, link};
    bool wanted = desired == TUPLE_ANY ? (withLinks || !isLink(code)) : code == desired;
    if (wanted) return tuple;
    at = after(tuple);
  }
  return std::nullopt;
}

size_t after(const TupleAt& tuple) { return tuple.offset + 2 + tuple.link; }

std::span<const uint8_t> dataOf(std::span<const uint8_t> cis, const TupleAt& tuple) {
  return cis.subspan(tuple.offset + 2, tuple.link);
}

std::u16string pnpId(std::span<const uint8_t> cis) {
  auto version = findTuple(cis, 0, CISTPL_VERS_1, false);
  if (!version) return {};
  auto body = dataOf(cis, *version);
  // TPLLV1_MAJOR, TPLLV1_MINOR, then NUL-terminated texts up to 0xFF.
  std::vector<std::span<const uint8_t>> texts;
  size_t at = 2;
  while (at < body.size() && body[at] != 0xFF && texts.size() < 2) {
    size_t end = at;
    while (end < body.size() && body[end] != 0 && body[end] != 0xFF) ++end;
    texts.push_back(body.subspan(at, end - at));
    at = end < body.size() && body[end] == 0 ? end + 1 : end;
  }
  if (texts.size() < 2) return {};
  uint16_t check;
  auto manufacturer = findTuple(cis, 0, CISTPL_MANFID, false);
  if (manufacturer && manufacturer->link >= 4) {
    auto ids = dataOf(cis, *manufacturer);
    check = uint16_t(ids[2] | (ids[3] << 8));  // TPLMID_CARD
  } else {
    size_t end = 0;
    for (auto tuple = findTuple(cis, 0, TUPLE_ANY, true); tuple; tuple = findTuple(cis, after(*tuple), TUPLE_ANY, true))
      end = after(*tuple);
    check = crc16(cis.first(end));
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", check);
  return asPnpText(texts[0]) + u"-" + asPnpText(texts[1]) + u"-" + asPnpText({reinterpret_cast<uint8_t*>(hex), 4});
}

std::optional<PARSED_CONFIG> parseConfig(std::span<const uint8_t> cis) {
  auto tuple = findTuple(cis, 0, CISTPL_CONFIG, false);
  if (!tuple) return std::nullopt;
  auto body = dataOf(cis, *tuple);
  if (body.size() < 2) return std::nullopt;
  // TPCC_SZ: address size - 1 in bits 0-1, mask size - 1 in bits 2-5.
  size_t addressSize = (body[0] & 0x03) + 1, maskSize = ((body[0] >> 2) & 0x0F) + 1;
  if (body.size() < 2 + addressSize + maskSize) return std::nullopt;
  PARSED_CONFIG config{};
  config.LastConfigIndex = body[1] & 0x3F;
  for (size_t i = 0; i < addressSize; ++i) config.ConfigBase |= uint32_t(body[2 + i]) << (8 * i);
  for (size_t i = 0; i < std::min<size_t>(maskSize, 4); ++i) config.RegMask |= uint32_t(body[2 + addressSize + i]) << (8 * i);
  return config;
}

std::vector<PARSED_CFTABLE> parseConfigTable(std::span<const uint8_t> cis) {
  std::vector<PARSED_CFTABLE> table;
  std::optional<PARSED_CFTABLE> defaults;
  for (auto tuple = findTuple(cis, 0, CISTPL_CFTABLE_ENTRY, false); tuple;
       tuple = findTuple(cis, after(*tuple), CISTPL_CFTABLE_ENTRY, false)) {
    auto entry = sim::parseConfigTableEntry(dataOf(cis, *tuple));
    if (!entry) continue;
    PARSED_CFTABLE parsed{};
    parsed.ConfigIndex = entry->index;
    parsed.ContainsDefaults = entry->isDefault ? 1 : 0;
    if (entry->hasIo) {
      parsed.NumIOAddrLines = entry->ioAddressLines;
      parsed.NumIOEntries = uint8_t(std::min<size_t>(entry->ioRanges.size(), MAX_IO_RANGES));
      for (size_t i = 0; i < parsed.NumIOEntries; ++i) {
        parsed.IOBase[i] = entry->ioRanges[i].base;
        parsed.IOLength[i] = entry->ioRanges[i].lengthField;
      }
    } else if (defaults) {
      parsed.NumIOAddrLines = defaults->NumIOAddrLines;
      parsed.NumIOEntries = defaults->NumIOEntries;
      std::copy(std::begin(defaults->IOBase), std::end(defaults->IOBase), parsed.IOBase);
      std::copy(std::begin(defaults->IOLength), std::end(defaults->IOLength), parsed.IOLength);
    }
    if (entry->isDefault) defaults = parsed;
    table.push_back(parsed);
  }
  return table;
}

}  // namespace hdk::hw::cis
