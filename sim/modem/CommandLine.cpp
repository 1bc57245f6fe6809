#include "modem/CommandLine.h"

#include <cctype>

namespace hdk::sim {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExtendedPrefix(char c) { return c == '+' || c == '_'; }
// V.250 5.4.1: name characters after the prefix.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '!' || c == '%' || c == '-' || c == '.' ||
         c == '/' || c == ':' || c == '_';
}

void skipSpaces(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

std::string digitsAt(std::string_view s, std::size_t& i) {
  std::string digits;
  skipSpaces(s, i);
  while (i < s.size() && isDigit(s[i])) digits.push_back(s[i++]);
  return digits;
}

// Parameters of an extended command up to the ';' that ends it. Spaces outside
// quotes are dropped (V.250 5.1); the text inside quotes is kept as sent.
bool takeParameters(std::string_view s, std::size_t& i, std::string& out) {
  bool quoted = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ';') break;
    if (!quoted && c == ' ') continue;
    out.push_back(quoted ? c : upper(c));
  }
  return !quoted;
}

}  // namespace

std::optional<std::vector<AtCommand>> parseCommandLine(std::string_view s) {
  std::vector<AtCommand> commands;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == ';') {
      ++i;
      continue;
    }
    AtCommand command;
    const char u = upper(c);
    if (isExtendedPrefix(c)) {
      command.name.push_back(c);
      ++i;
      while (i < s.size() && isNameChar(s[i])) command.name.push_back(upper(s[i++]));
      if (command.name.size() < 2) return std::nullopt;
      skipSpaces(s, i);
      if (i < s.size() && s[i] == '=') {
        ++i;
        skipSpaces(s, i);
        if (i < s.size() && s[i] == '?') {
          ++i;
          command.form = AtCommand::Form::Test;
        } else {
          command.form = AtCommand::Form::Set;
          if (!takeParameters(s, i, command.args)) return std::nullopt;
        }
      } else if (i < s.size() && s[i] == '?') {
        ++i;
        command.form = AtCommand::Form::Read;
      }
      skipSpaces(s, i);
      if (i < s.size() && s[i] != ';') return std::nullopt;
    } else if (u == 'D') {
      // The dial string runs to ';' or the end of the line (V.250 6.3.1); its
      // letters keep their case because I and i mean different things.
      command.name = "D";
      ++i;
      while (i < s.size() && s[i] != ';') {
        if (s[i] != ' ') command.args.push_back(s[i]);
        ++i;
      }
      if (i < s.size()) {
        command.voiceDial = true;
        ++i;
      }
    } else if (u == 'S') {
      ++i;
      const std::string reg = digitsAt(s, i);
      if (reg.empty()) return std::nullopt;
      command.name = "S" + std::to_string(std::stoi(reg.substr(0, 3)));
      skipSpaces(s, i);
      if (i < s.size() && s[i] == '=') {
        ++i;
        command.form = AtCommand::Form::Set;
        skipSpaces(s, i);
        if (i < s.size() && s[i] == '?') {
          ++i;
          command.form = AtCommand::Form::Test;
        } else {
          command.args = digitsAt(s, i);
        }
      } else if (i < s.size() && s[i] == '?') {
        ++i;
        command.form = AtCommand::Form::Read;
      } else {
        return std::nullopt;
      }
    } else if (u == '&') {
      ++i;
      skipSpaces(s, i);
      if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) return std::nullopt;
      command.name = std::string("&") + upper(s[i++]);
      command.args = digitsAt(s, i);
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      command.name = std::string(1, u);
      ++i;
      command.args = digitsAt(s, i);
      skipSpaces(s, i);
      if (i < s.size() && s[i] == '?') {
        ++i;
        command.form = AtCommand::Form::Read;
      }
    } else {
      return std::nullopt;
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

AtArguments::AtArguments(std::string_view args) {
  AtField current;
  bool inQuote = false;
  bool afterQuote = false;
  for (char c : args) {
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
        afterQuote = true;
      } else {
        current.text.push_back(c);
      }
      continue;
    }
    if (c == ',') {
      fields_.push_back(std::move(current));
      current = AtField{};
      afterQuote = false;
    } else if (c == '"') {
      if (afterQuote || !current.text.empty()) valid_ = false;
      inQuote = true;
      current.quoted = true;
    } else if (afterQuote) {
      valid_ = false;
    } else {
      current.text.push_back(c);
    }
  }
  if (inQuote) valid_ = false;
  if (!args.empty()) fields_.push_back(std::move(current));
}

const AtField& AtArguments::field(std::size_t i) const {
  static const AtField kAbsent;
  return i < fields_.size() ? fields_[i] : kAbsent;
}

std::optional<long> AtArguments::integer(std::size_t i, bool& ok, long min, long max) const {
  if (!present(i)) return std::nullopt;
  const AtField& f = fields_[i];
  if (f.quoted || f.text.empty() || f.text.size() > 10) {
    ok = false;
    return std::nullopt;
  }
  long value = 0;
  for (char c : f.text) {
    if (!isDigit(c)) {
      ok = false;
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) {
    ok = false;
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> AtArguments::text(std::size_t i) const {
  if (!present(i)) return std::nullopt;
  return fields_[i].text;
}

}  // namespace hdk::sim
