// Classifies what the modem answered to a command line the driver itself
// sent on the dial-up port's AT channel (the modem reset before a dial, the
// GPRS context set-up, the hang-up on close, IOCTL_COM_EXECUTE_AT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace chanmux {

// The one-octet result of the AT executor.
enum class AtResult : uint8_t {
  Failed = 0,  // not sent whole, or no answer in time
  Ok = 1,
  Error = 2,  // ERROR or +CME ERROR
  Connect = 3,
  NoCarrier = 4,
  Busy = 5,
  NoDialtone = 6,
  NotAwaited = 8,  // sent without waiting, or an answer without a final result
};

struct AtAnswer {
  AtResult result = AtResult::NotAwaited;
  // Octets up to and including the final result's line end; what follows
  // belongs to the port's reader.
  size_t consumed = 0;
};

// Looks for the first final result code (27.007 verbose form) in the answer.
// An unsolicited "+CMS ERROR: 322" (SIM memory full) may come before it and
// is passed over: it is not the command's answer.
AtAnswer classifyAtAnswer(std::span<const uint8_t> answer);

}  // namespace chanmux
