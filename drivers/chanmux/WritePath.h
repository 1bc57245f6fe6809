// What a virtual port's write does on its multiplexer handle. Data channels
// get a framed write; on the dial-up port's AT channel the dial-up stack's
// lines are watched: a dial is preceded by a modem reset and the replay of
// the last setting line, "ATX" is answered locally, and "ATD...GPRS<n>" is
// not sent at all but turned into the GPRS context set-up of entry n.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "DialUpDirectory.h"
#include "MPXHead.h"
#include "MuxEnvironment.h"
#include "TraceLog.h"

namespace chanmux {

class WritePath {
 public:
  WritePath(MPXHead& head, MuxEnvironment& environment, DialUpDirectory& directory, TraceLog& trace);

  // The octets taken (all of them when the driver answered the line itself),
  // 0 when the channel is flowed off, -1 when the line failed.
  int write(MPXOpenHead& handle, std::span<const uint8_t> data);
  // A new open of the dial-up port starts matching "GPRS" afresh.
  void resetGprsMatch();

 private:
  bool watched(const MPXOpenHead& handle) const;
  int watchedWrite(MPXOpenHead& handle, std::span<const uint8_t> data);
  // Continues the "GPRS" match over the data; returns the offset after the
  // last letter when the match completed in it.
  std::optional<size_t> matchGprs(std::span<const uint8_t> data);
  int interceptGprsDial(MPXOpenHead& handle, std::span<const uint8_t> rest, size_t length);
  void answerLocally(MPXOpenHead& handle, std::string_view text);

  MPXHead& head_;
  MuxEnvironment& environment_;
  DialUpDirectory& directory_;
  TraceLog& trace_;
  std::mutex matchMutex_;
  size_t gprsMatched_ = 0;  // shared by the writes of all handles, as a split dial spans writes
};

}  // namespace chanmux
