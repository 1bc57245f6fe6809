#include "AtAnswer.h"

#include <string_view>

namespace chanmux {
namespace {

struct FinalResult {
  std::string_view prefix;  // the start of the line
  bool wholeLine;           // the line must be exactly the prefix
  AtResult result;
};

constexpr FinalResult kFinalResults[] = {
    {"OK", true, AtResult::Ok},
    {"ERROR", true, AtResult::Error},
    {"+CME ERROR", false, AtResult::Error},
    // "CONNECT" alone or with its rate or text ("CONNECT 9600").
    {"CONNECT", false, AtResult::Connect},
    {"NO CARRIER", true, AtResult::NoCarrier},
    {"BUSY", true, AtResult::Busy},
    {"NO DIALTONE", true, AtResult::NoDialtone},
};

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

AtAnswer classifyAtAnswer(std::span<const uint8_t> answer) {
  const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\r', begin);
    if (end == std::string_view::npos) break;  // a line not yet complete
    const std::string_view line = text.substr(begin, end - begin);
    size_t next = end + 1;
    if (next < text.size() && text[next] == '\n') ++next;
    for (const auto& f : kFinalResults) {
      if (f.wholeLine ? line == f.prefix : startsWith(line, f.prefix)) {
        if (f.result == AtResult::Connect && line.size() > f.prefix.size() && line[f.prefix.size()] != ' ') continue;
        return {f.result, next};
      }
    }
    begin = next;
    while (begin < text.size() && text[begin] == '\n') ++begin;
  }
  return {AtResult::NotAwaited, 0};
}

}  // namespace chanmux
