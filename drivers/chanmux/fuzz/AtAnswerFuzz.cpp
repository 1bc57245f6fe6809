// What the modem answers on the dial-up port's AT channel to a line the
// driver sent itself. Oracle: the answer taken never reaches past the octets
// given, and a final result is only found in octets that were there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "AtAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const chanmux::AtAnswer answer = chanmux::classifyAtAnswer(std::span<const uint8_t>(data, size));
  if (answer.consumed > size) std::abort();
  if (answer.result != chanmux::AtResult::NotAwaited && answer.consumed == 0) std::abort();
  return 0;
}
