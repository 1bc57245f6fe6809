#pragma once
// V.250 command line syntax: the body after "AT" split into basic, S-register,
// dial and extended commands, and extended-command parameters split into
// fields. Pure functions, no modem state.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdk::sim {

struct AtCommand {
  enum class Form { Action, Set, Read, Test };
  std::string name;  // upper case: "E", "&F", "S7", "D", "+CPIN", "_QBLS"
  Form form = Form::Action;
  std::string args;  // basic: the number text; extended Set: the parameter text; D: the dial string
  bool voiceDial = false;  // D ended with ';'
};

// Returns nothing when the line is not a valid command line (ERROR).
std::optional<std::vector<AtCommand>> parseCommandLine(std::string_view body);

// One parameter of an extended command.
struct AtField {
  std::string text;
  bool quoted = false;
  bool present() const { return quoted || !text.empty(); }
};

class AtArguments {
public:
  // Splits at commas outside quotes; valid() is false for an unterminated quote
  // or text after a closing quote.
  explicit AtArguments(std::string_view args);

  bool valid() const { return valid_; }
  std::size_t size() const { return fields_.size(); }
  bool present(std::size_t i) const { return i < fields_.size() && fields_[i].present(); }
  const AtField& field(std::size_t i) const;

  // A number field: nothing when absent; ok is cleared when present but not a
  // decimal number or outside [min, max].
  std::optional<long> integer(std::size_t i, bool& ok, long min = 0, long max = 2147483647) const;
  // A text field: quoted text, or a bare one (some hosts leave quotes out).
  std::optional<std::string> text(std::size_t i) const;

private:
  std::vector<AtField> fields_;
  bool valid_ = true;
};

}  // namespace hdk::sim
