#include "modem/DialString.h"

namespace hdk::sim {

DialString parseDialString(const std::string& text) {
  DialString dial;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '>') {
    const std::string rest = text.substr(1);
    if (rest.empty() || rest.size() > 4 || rest.find_first_not_of("0123456789") != std::string::npos) {
      dial.invalid = true;
    } else {
      dial.phoneBookIndex = std::stoi(rest);
    }
    return dial;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd')) {
      dial.number.push_back(static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c));
    } else if (c == '+') {
      if (!dial.number.empty()) dial.invalid = true;
      dial.number.push_back(c);
    } else if (c == 'I') {
      dial.clirInvoke = true;
    } else if (c == 'i') {
      dial.clirSuppress = true;
    } else if (c == '"') {
      dial.invalid = true;
    }
    // Other characters (',', 'T', 'P', 'W', '!', '@', 'G', '-', ...) are
    // modifiers or ignored, as V.250 6.3.1 says.
  }
  return dial;
}

bool DialString::isServiceString() const {
  return number.size() >= 2 && (number[0] == '*' || number[0] == '#') && number.back() == '#';
}

bool DialString::isPacketDial() const {
  return number.size() >= 4 && (number.starts_with("*99") || number.starts_with("*98")) && number.back() == '#';
}

}  // namespace hdk::sim
