#include "StringTableScript.h"

#include <cctype>
#include <cstdint>

namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  char take() { return atEnd() ? '\0' : text_[pos_++]; }

  // Blanks, line ends and // or /* */ comments.
  void skipSpace() {
    while (!atEnd()) {
      if (std::isspace(static_cast<unsigned char>(peek()))) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (!atEnd() && peek() != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const size_t end = text_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  std::string_view word() {
    skipSpace();
    const size_t start = pos_;
    while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_' || peek() == '#')) ++pos_;
    if (pos_ == start && !atEnd()) ++pos_;  // a lone punctuation character
    return text_.substr(start, pos_ - start);
  }

  void skipLine() {
    while (!atEnd() && take() != '\n') {
    }
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool appendUtf8(Scanner& in, unsigned char lead, std::u16string& out) {
  uint32_t code = 0;
  int more = 0;
  if (lead < 0x80) {
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1F;
    more = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0F;
    more = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    code = lead & 0x07;
    more = 3;
  } else {
    return false;
  }
  for (; more > 0; --more) {
    const auto next = static_cast<unsigned char>(in.take());
    if ((next & 0xC0) != 0x80) return false;
    code = code << 6 | (next & 0x3F);
  }
  if (code >= 0x10000) {
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  } else {
    out += static_cast<char16_t>(code);
  }
  return true;
}

bool readQuoted(Scanner& in, std::u16string& out) {
  in.skipSpace();
  if (in.take() != '"') return false;
  for (;;) {
    if (in.atEnd()) return false;
    const auto c = static_cast<unsigned char>(in.take());
    if (c == '"') {
      if (in.peek() != '"') return true;
      in.take();
      out += u'"';
    } else if (c == '\\') {
      switch (in.take()) {
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case '\\': out += u'\\'; break;
        case '"': out += u'"'; break;
        default: return false;
      }
    } else if (c == '\n') {
      return false;  // a text never runs over its line
    } else if (!appendUtf8(in, c, out)) {
      return false;
    }
  }
}

bool readId(std::string_view word, UINT& id) {
  if (word.empty()) return false;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFF) return false;  // string ids are 16-bit
  }
  id = static_cast<UINT>(value);
  return true;
}

}  // namespace

bool StringTableScript::parse(std::string_view script) {
  Scanner in(script);
  for (;;) {
    const std::string_view statement = in.word();
    if (statement.empty()) return true;
    if (statement.front() == '#') {  // preprocessor lines such as #pragma code_page
      in.skipLine();
      continue;
    }
    if (statement != "STRINGTABLE") continue;
    std::string_view word = in.word();
    while (word != "BEGIN" && word != "{") {
      if (word.empty()) return false;
      word = in.word();  // options such as LANGUAGE lines
    }
    for (;;) {
      word = in.word();
      if (word == "END" || word == "}") break;
      UINT id = 0;
      if (!readId(word, id)) return false;
      in.skipSpace();
      if (in.peek() == ',') in.take();
      std::u16string text;
      if (!readQuoted(in, text)) return false;
      strings_[id] = std::move(text);
    }
  }
}

const std::u16string* StringTableScript::find(UINT id) const {
  const auto it = strings_.find(id);
  return it == strings_.end() ? nullptr : &it->second;
}
