// The 27.005 "+CSCB" subscription lines: the command that sets the channels
// and languages the modem passes on, and the reading of its query answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Range.h"

namespace CscbLine {

// The most channels one subscription may hold (the sum of the ranges' sizes).
constexpr int kMaxChannels = 30;
// The most ranges kept of each list.
constexpr int kMaxRanges = 30;
// The data coding scheme language group's "language unspecified".
constexpr int kNoLanguage = 15;

// The command after "AT": every channel and language rejected first, then the
// listed channels accepted with language 15 and the listed languages. Empty
// when the channels exceed kMaxChannels (nothing may be sent).
std::optional<std::string> setCommand(const std::vector<Utilities::Range>& channels,
                                      const std::vector<Utilities::Range>& languages);

// The query after "AT": accepting mode, then the lists.
inline constexpr const char* kQuery = "+CSCB=0;+CSCB?";

struct Subscription {
  int mode = 0;
  std::vector<Utilities::Range> channels;
  std::vector<Utilities::Range> languages;
};

// One answer line after its "+CSCB:" prefix: <mode>,"<mids>","<dcss>".
// Lists are read only for mode 0; a malformed list gives no ranges. A line with
// a quote left open (cut short, or holding a NUL) is refused: nothing.
std::optional<Subscription> parseAnswer(const std::string& line);

}  // namespace CscbLine
