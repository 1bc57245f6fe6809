#include "sim/pccard/CisReader.h"

#include <algorithm>

#include "sim/pccard/Cis.h"

namespace hdk::sim {

using namespace cis;

std::optional<Tuple> CisReader::first(std::optional<uint8_t> code) const { return scan(0, code); }

std::optional<Tuple> CisReader::next(const Tuple& previous, std::optional<uint8_t> code) const {
  size_t after = previous.code == CISTPL_NULL ? previous.offset + 1 : previous.offset + 2 + previous.data.size();
  return scan(after, code);
}

std::vector<Tuple> CisReader::all(std::optional<uint8_t> code) const {
  std::vector<Tuple> tuples;
  for (auto tuple = first(code); tuple; tuple = next(*tuple, code)) tuples.push_back(*tuple);
  return tuples;
}

std::optional<Tuple> CisReader::scan(size_t offset, std::optional<uint8_t> code) const {
  while (offset < cis_.size()) {
    uint8_t tupleCode = cis_[offset];
    if (tupleCode == CISTPL_END) return std::nullopt;
    if (tupleCode == CISTPL_NULL) {  // a lone filler octet without a link
      if (code == CISTPL_NULL) return Tuple{CISTPL_NULL, offset, {}};
      ++offset;
      continue;
    }
    if (offset + 1 >= cis_.size()) return std::nullopt;
    uint8_t link = cis_[offset + 1];
    if (link == kEndOfChainLink || offset + 2 + link > cis_.size()) return std::nullopt;
    if (!code || *code == tupleCode) {
      auto body = cis_.subspan(offset + 2, link);
      return Tuple{tupleCode, offset, {body.begin(), body.end()}};
    }
    offset += 2 + link;
  }
  return std::nullopt;
}

std::vector<uint8_t> tupleData(const Tuple& tuple, size_t offset, size_t length) {
  if (offset >= tuple.data.size()) return {};
  size_t count = std::min(length, tuple.data.size() - offset);
  return {tuple.data.begin() + offset, tuple.data.begin() + offset + count};
}

}  // namespace hdk::sim
