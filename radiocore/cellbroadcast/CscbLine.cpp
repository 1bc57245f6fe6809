/*
 * Writes the modem line that sets a subscription and reads the answer to a query. Setting is done
 * in two steps on one line: reject everything, then accept the listed types. Reading takes a mode
 * and two lists, quoted or bare, and gives nothing if a quote is left open.
 */
#include "CscbLine.h"

#include <algorithm>

#include "RangeList.h"

namespace CscbLine {

std::optional<std::string> setCommand(const std::vector<Utilities::Range>& channels,
                                      const std::vector<Utilities::Range>& languages) {
  std::vector<Utilities::Range> ch(channels.begin(),
                                   channels.begin() + std::min<long>(kMaxRanges, static_cast<long>(channels.size())));
  std::vector<Utilities::Range> lang(
      languages.begin(), languages.begin() + std::min<long>(kMaxRanges, static_cast<long>(languages.size())));
  // Counted after the cut to kMaxRanges, so ranges beyond it do not add to the total.
  if (RangeList::totalSize(ch) > kMaxChannels) return std::nullopt;
  // Mode 1 takes the types out of the accepted set, so all of them go first.
  std::string line = "+CSCB=1,\"0-999\",\"0-15\"";
  // Without channels only the rejecting part is sent, and the languages are ignored.
  if (!ch.empty()) {
    // Language 15 is accepted along with the channels, so messages without a language still
    // arrive.
    line += ";+CSCB=0,\"" + RangeList::write(ch) + "\",\"15";
    if (!lang.empty()) line += "," + RangeList::write(lang);
    line += '"';
  }
  return line;
}

namespace {

// A quoted or bare list: up to the closing quote, or the next comma. A quote
// left open gives nothing: the line is cut short and cannot be trusted.
std::optional<std::string> readList(const std::string& line, size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::string text;
  if (pos < line.size() && line[pos] == '"') {
    // Commas inside the quotes belong to the list: from "0,5-7","15" the first call takes 0,5-7
    // and leaves pos at the second quoted list.
    size_t close = line.find('"', pos + 1);
    if (close == std::string::npos) return std::nullopt;
    text = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
  } else {
    size_t comma = line.find(',', pos);
    if (comma == std::string::npos) comma = line.size();
    text = line.substr(pos, comma - pos);
    pos = comma;
  }
  while (pos < line.size() && line[pos] != ',') ++pos;
  // Steps over the comma so that the next call starts on the next list.
  if (pos < line.size()) ++pos;
  return text;
}

}  // namespace

std::optional<Subscription> parseAnswer(const std::string& line) {
  Subscription answer;
  size_t pos = 0;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  int mode = 0;
  bool digits = false;
  // The limit stops the loop after three significant digits, which keeps the number from
  // overflowing.
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && mode < 100) {
    mode = mode * 10 + (line[pos] - '0');
    digits = true;
    ++pos;
  }
  // An answer without a number counts as mode 0.
  answer.mode = digits ? mode : 0;
  if (answer.mode != 0) return answer;
  while (pos < line.size() && line[pos] != ',') ++pos;
  // A line with no comma, such as "0", is a valid answer with empty lists.
  if (pos >= line.size()) return answer;
  ++pos;
  std::optional<std::string> channels = readList(line, pos);
  if (!channels) return std::nullopt;
  // If the line ends after the channels, this gives an empty text, not a failure.
  std::optional<std::string> languages = readList(line, pos);
  if (!languages) return std::nullopt;
  answer.channels = RangeList::parse(*channels);
  answer.languages = RangeList::parse(*languages);
  return answer;
}

}  // namespace CscbLine
