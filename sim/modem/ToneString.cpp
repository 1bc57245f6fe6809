#include "modem/ToneString.h"

#include <string>

namespace hdk::sim {
namespace {

constexpr int kMaxToneTenths = 255;

bool isDtmf(char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D'); }

// The elements at the outermost level: commas inside quotes, braces or
// brackets part nothing. Nothing when they do not close.
std::optional<std::vector<std::string_view>> splitElements(std::string_view text) {
  std::vector<std::string_view> elements;
  std::size_t start = 0;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth < 0) return std::nullopt;
    } else if (c == ',' && depth == 0) {
      elements.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quoted || depth != 0) return std::nullopt;
  elements.push_back(text.substr(start));
  return elements;
}

std::optional<int> tenths(std::string_view text) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(text));
  if (value > kMaxToneTenths) return std::nullopt;
  return value;
}

// One tone character, quoted or not.
std::optional<char> toneCharacter(std::string_view text) {
  if (text.size() == 3 && text.front() == '"' && text.back() == '"') text = text.substr(1, 1);
  if (text.size() != 1 || !isDtmf(text[0])) return std::nullopt;
  return text[0];
}

}  // namespace

std::optional<ToneString> parseToneString(std::string_view text) {
  const auto elements = splitElements(text);
  if (!elements) return std::nullopt;
  ToneString result;
  // "<DTMF>,<duration>": a second element that is a number and no tone.
  if (elements->size() == 2 && (*elements)[1].size() >= 2) {
    const auto tone = toneCharacter((*elements)[0]);
    const auto duration = tenths((*elements)[1]);
    if (tone && duration) {
      result.tones.push_back({*tone, *duration});
      return result;
    }
  }
  for (std::string_view element : *elements) {
    if (element.size() >= 2 && element.front() == '"' && element.back() == '"') {
      const std::string_view run = element.substr(1, element.size() - 2);
      if (run.empty()) return std::nullopt;
      for (char c : run) {
        if (!isDtmf(c)) return std::nullopt;
        result.tones.push_back({c, 0});
      }
    } else if (element.size() >= 2 && element.front() == '{' && element.back() == '}') {
      const std::string_view inside = element.substr(1, element.size() - 2);
      const std::size_t comma = inside.find(',');
      if (comma == std::string_view::npos) return std::nullopt;
      const auto tone = toneCharacter(inside.substr(0, comma));
      const auto duration = tenths(inside.substr(comma + 1));
      if (!tone || !duration) return std::nullopt;
      result.tones.push_back({*tone, *duration});
    } else if (element.size() >= 2 && element.front() == '[' && element.back() == ']') {
      result.dualTone = true;
    } else {
      const auto tone = toneCharacter(element);
      if (!tone) return std::nullopt;
      result.tones.push_back({*tone, 0});
    }
  }
  return result;
}

}  // namespace hdk::sim
