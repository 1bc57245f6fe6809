// Keeps PINs, PUKs and passwords out of the trace file: the AT lines written
// on the virtual ports are traced with their secret arguments as asterisks.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace chanmux {

// In a line carrying +CPIN, +CPWD or +CLCK, every character between double
// quotes (and an unquoted +CPIN argument) becomes '*'; so does the quoted text
// of a toolkit answer (+STCR), which may be a hidden input. In a dialled service
// string that carries a PIN, PUK or barring password (**04*, **042*, **05*,
// **052*, **03*, and the call-barring codes), everything after the service
// code up to '#' becomes '*'. Other octets are kept.
std::vector<uint8_t> maskSecrets(std::span<const uint8_t> line);

// The same masking over a stream that comes in pieces (a port's reads or
// writes, a channel's frames): a line split anywhere is masked as the whole
// line would be, so no piece shows what its neighbours make a secret.
class SecretMaskStream {
 public:
  std::vector<uint8_t> mask(std::span<const uint8_t> piece);

 private:
  // No command line is this long; a longer one is no longer followed.
  static constexpr size_t kLongestLine = 4096;

  std::mutex mutex_;
  std::vector<uint8_t> line_;  // the unfinished line so far, as received
};

}  // namespace chanmux
