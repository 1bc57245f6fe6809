#include "ResourceScript.h"

#include <cctype>
#include <set>

#include "hdk/Text.h"

namespace hdk::rescomp {
namespace {

struct Token {
  enum Kind { Word, Number, Text, Punct, End } kind = End;
  std::string text;  // word, punctuation, or the decoded UTF-8 of a text
  uint32_t number = 0;
  int line = 0;
};

class ScriptError {
 public:
  ScriptError(int line, std::string reason) : message("line " + std::to_string(line) + ": " + std::move(reason)) {}
  std::string message;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Preprocessor lines are handed out whole, so the parser can read them.
  bool atDirective() {
    skipSpace();
    return pos_ < text_.size() && text_[pos_] == '#' && lineStart_;
  }
  std::string takeLine() {
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string line(text_.substr(pos_, end - pos_));
    pos_ = end;
    return line;
  }
  int line() const { return line_; }

  Token next() {
    skipSpace();
    Token token;
    token.line = line_;
    lineStart_ = false;
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') c = text_[++pos_];
    if (c == '"') return readText(token);
    if (std::isdigit(static_cast<unsigned char>(c))) return readNumber(token);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      token.kind = Token::Word;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
        token.text += text_[pos_++];
      }
      return token;
    }
    token.kind = Token::Punct;
    token.text = std::string(1, c);
    ++pos_;
    return token;
  }

 private:
  void skipSpace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart_ = true;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) throw ScriptError(line_, "comment without end");
        for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  Token readNumber(Token& token) {
    token.kind = Token::Number;
    size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string digits(text_.substr(start, pos_ - start));
    if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
    size_t used = 0;
    unsigned long value = 0;
    try {
      value = std::stoul(digits, &used, 0);
    } catch (...) {
      used = 0;
    }
    if (used != digits.size() || value > 0xFFFFFFFFul) throw ScriptError(line_, "bad number " + digits);
    token.number = static_cast<uint32_t>(value);
    return token;
  }

  Token readText(Token& token) {
    token.kind = Token::Text;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') throw ScriptError(line_, "text without closing quote");
      char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {  // "" stands for one quote
          token.text += '"';
          ++pos_;
          continue;
        }
        return token;
      }
      if (c != '\\') {
        token.text += c;
        continue;
      }
      if (pos_ >= text_.size()) throw ScriptError(line_, "text without closing quote");
      char escaped = text_[pos_++];
      switch (escaped) {
        case 'n': token.text += '\n'; break;
        case 'r': token.text += '\r'; break;
        case 't': token.text += '\t'; break;
        case '0': token.text += '\0'; break;
        case '\\': token.text += '\\'; break;
        case '"': token.text += '"'; break;
        default: throw ScriptError(line_, std::string("unknown escape \\") + escaped);
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
};

const std::set<std::string> kMemoryOptions = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD",
                                              "LOADONCALL"};
const std::set<std::string> kTemplatesNotYetRead = {"DIALOG", "DIALOGEX", "MENU", "MENUEX", "ACCELERATORS",
                                                    "VERSIONINFO", "ICON", "CURSOR"};

class Parser {
 public:
  Parser(std::string_view text, const IncludeReader& readInclude) : lexer_(text), readInclude_(readInclude) {}

  ScriptContents run() {
    while (true) {
      if (lexer_.atDirective()) {
        directive(lexer_.takeLine(), lexer_.line(), 0);
        continue;
      }
      Token token = lexer_.next();
      if (token.kind == Token::End) return std::move(contents_);
      if (token.kind == Token::Word && token.text == "STRINGTABLE") {
        stringTable();
      } else if (token.kind == Token::Word && token.text == "LANGUAGE") {
        lexer_.next();
        expectPunct(",");
        lexer_.next();
      } else {
        fileResource(token);
      }
    }
  }

 private:
  void directive(const std::string& line, int lineNumber, int depth) {
    std::string_view rest(line);
    Lexer words(rest.substr(1));
    Token keyword = words.next();
    if (keyword.text == "define") {
      Token name = words.next();
      Token value = words.next();
      if (name.kind == Token::Word && value.kind == Token::Number) defines_[name.text] = value.number;
    } else if (keyword.text == "include") {
      Token file = words.next();
      if (file.kind != Token::Text) throw ScriptError(lineNumber, "#include needs a quoted file name");
      if (depth > 8) throw ScriptError(lineNumber, "#include nested too deeply");
      auto included = readInclude_(file.text);
      if (!included) throw ScriptError(lineNumber, "cannot read " + file.text);
      contents_.includes.push_back(file.text);
      size_t start = 0;
      while (start < included->size()) {
        size_t end = included->find('\n', start);
        if (end == std::string::npos) end = included->size();
        std::string includedLine = included->substr(start, end - start);
        size_t first = includedLine.find_first_not_of(" \t");
        if (first != std::string::npos && includedLine[first] == '#') {
          directive(includedLine.substr(first), lineNumber, depth + 1);
        }
        start = end + 1;
      }
    }
    // Other directives (#ifdef guards, #pragma) carry nothing for resources.
  }

  void expectPunct(const char* what) {
    Token token = lexer_.next();
    if (token.kind != Token::Punct || token.text != what) {
      throw ScriptError(token.line, std::string("expected ") + what);
    }
  }

  bool isBegin(const Token& t) { return (t.kind == Token::Word && t.text == "BEGIN") || t.text == "{"; }
  bool isEnd(const Token& t) { return (t.kind == Token::Word && t.text == "END") || t.text == "}"; }

  uint32_t numberOf(const Token& token) {
    if (token.kind == Token::Number) return token.number;
    if (token.kind == Token::Word) {
      auto it = defines_.find(token.text);
      if (it != defines_.end()) return it->second;
    }
    throw ScriptError(token.line, "unknown id " + token.text);
  }

  void stringTable() {
    Token token = lexer_.next();
    while (token.kind == Token::Word && kMemoryOptions.count(token.text)) token = lexer_.next();
    if (!isBegin(token)) throw ScriptError(token.line, "expected BEGIN after STRINGTABLE");
    while (true) {
      token = lexer_.next();
      if (isEnd(token)) return;
      if (token.kind == Token::End) throw ScriptError(token.line, "STRINGTABLE without END");
      uint32_t id = numberOf(token);
      if (id > 0xFFFF) throw ScriptError(token.line, "string id above 65535");
      Token text = lexer_.next();
      if (text.kind == Token::Punct && text.text == ",") text = lexer_.next();
      if (text.kind != Token::Text) throw ScriptError(text.line, "expected the text of string " + std::to_string(id));
      if (!contents_.strings.emplace(id, hdk::fromUtf8(text.text)).second) {
        throw ScriptError(token.line, "string " + std::to_string(id) + " given twice");
      }
    }
  }

  ResourceKey keyOf(const Token& token, const char* what) {
    if (token.kind == Token::Number || (token.kind == Token::Word && defines_.count(token.text))) {
      uint32_t n = numberOf(token);
      if (n > 0xFFFF) throw ScriptError(token.line, std::string(what) + " number above 65535");
      return ResourceKey::fromNumber(n);
    }
    if (token.kind == Token::Word || token.kind == Token::Text) {
      return ResourceKey::fromName(hdk::fromUtf8(token.text));
    }
    throw ScriptError(token.line, std::string("expected a ") + what);
  }

  void fileResource(const Token& nameToken) {
    FileResource resource;
    resource.line = nameToken.line;
    resource.name = keyOf(nameToken, "resource id");
    Token typeToken = lexer_.next();
    if (typeToken.kind == Token::Word && kTemplatesNotYetRead.count(typeToken.text)) {
      throw ScriptError(typeToken.line, typeToken.text + " resources are not supported yet");
    }
    if (typeToken.kind == Token::Word && typeToken.text == "BITMAP") {
      resource.type = ResourceKey::fromNumber(kResourceTypeBitmap);
    } else if (typeToken.kind == Token::Word && typeToken.text == "RCDATA") {
      resource.type = ResourceKey::fromNumber(kResourceTypeRawData);
    } else {
      resource.type = keyOf(typeToken, "resource type");
    }
    Token file = lexer_.next();
    while (file.kind == Token::Word && kMemoryOptions.count(file.text)) file = lexer_.next();
    if (file.kind != Token::Text) throw ScriptError(file.line, "expected a quoted file name");
    resource.file = file.text;
    for (const auto& other : contents_.files) {
      if (other.type == resource.type && other.name == resource.name) {
        throw ScriptError(resource.line, "resource given twice");
      }
    }
    contents_.files.push_back(std::move(resource));
  }

  Lexer lexer_;
  const IncludeReader& readInclude_;
  std::map<std::string, uint32_t> defines_;
  ScriptContents contents_;
};

}  // namespace

std::optional<ScriptContents> parseResourceScript(std::string_view text, const IncludeReader& readInclude,
                                                  std::string* error) {
  try {
    return Parser(text, readInclude).run();
  } catch (const ScriptError& e) {
    if (error) *error = e.message;
    return std::nullopt;
  }
}

}  // namespace hdk::rescomp
