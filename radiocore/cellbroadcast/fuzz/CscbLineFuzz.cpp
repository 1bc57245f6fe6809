// A modem's "+CSCB:" answer line. Oracles: the reader never throws; the lists
// it gives hold no overlapping or touching ranges; a list written out and read
// back is the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CscbLine.h"
#include "RangeList.h"

namespace {

void checkList(const std::vector<Utilities::Range>& ranges) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].isEmpty()) std::abort();
    for (size_t j = i + 1; j < ranges.size(); ++j) {
      const bool apart = ranges[i].end() < ranges[j].first() || ranges[j].end() < ranges[i].first();
      if (!apart) std::abort();
    }
  }
  if (RangeList::parse(RangeList::write(ranges)) != ranges) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (auto answer = CscbLine::parseAnswer(line)) {
    checkList(answer->channels);
    checkList(answer->languages);
    CscbLine::setCommand(answer->channels, answer->languages);
  }
  checkList(RangeList::parse(line));
  return 0;
}
