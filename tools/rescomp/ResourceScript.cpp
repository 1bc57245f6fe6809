#include "ResourceScript.h"

#include <cctype>
#include <set>

#include "StyleNames.h"
#include "VersionBlock.h"
#include "hdk/Text.h"
#include "win32/commandbar.h"
#include "win32/dialogs.h"

namespace hdk::rescomp {
namespace {

struct Token {
  enum Kind { Word, Number, Text, Punct, End } kind = End;
  std::string text;  // word, punctuation, or the decoded UTF-8 of a text
  uint32_t number = 0;
  bool isLong = false;  // a number written with L (32 bits in data), a text written L"..."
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
    if ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
      c = text_[++pos_];
      token.isLong = true;
    }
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
    if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) {
      digits.pop_back();
      token.isLong = true;
    }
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
const std::set<std::string> kTemplatesNotYetRead = {"MENUEX", "ACCELERATORS", "CURSOR"};

// The short control statements: their class and the style they start from.
struct ControlKind {
  const char* keyword;
  const char16_t* className;
  uint32_t style;
  bool hasText;
};
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", u"Static", SS_LEFT | WS_GROUP, true},
    {"RTEXT", u"Static", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", u"Static", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", u"Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", u"Button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", u"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", u"Button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", u"Button", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", u"Button", BS_GROUPBOX, true},
    {"EDITTEXT", u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", u"ListBox", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", u"ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
};

class Parser {
 public:
  Parser(std::string_view text, const IncludeReader& readInclude) : lexer_(text), readInclude_(readInclude) {}

  ScriptContents run() {
    while (true) {
      if (!peeked_ && lexer_.atDirective()) {
        directive(lexer_.takeLine(), lexer_.line(), 0);
        continue;
      }
      Token token = take();
      if (token.kind == Token::End) return std::move(contents_);
      if (token.kind == Token::Word && token.text == "STRINGTABLE") {
        stringTable();
      } else if (Token kind = peekAfterName(); kind.kind == Token::Word &&
                                               (kind.text == "DIALOG" || kind.text == "DIALOGEX")) {
        dialog(token);
      } else if (kind.kind == Token::Word && kind.text == "MENU") {
        menu(token);
      } else if (kind.kind == Token::Word && kind.text == "SHMENUBAR") {
        menuBar(token);
      } else if (kind.kind == Token::Word && kind.text == "TOOLBAR") {
        toolbar(token);
      } else if (peekAfterName().kind == Token::Word && peekAfterName().text == "VERSIONINFO") {
        versionInfo(token);
      } else if (token.kind == Token::Word && token.text == "LANGUAGE") {
        language_ = languageArgument();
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
      while (value.kind == Token::Punct && value.text == "(") value = words.next();
      bool negative = value.kind == Token::Punct && value.text == "-";
      if (negative) value = words.next();
      if (name.kind == Token::Word && value.kind == Token::Number) {
        // -1 is the id of controls nobody looks up (IDC_STATIC).
        if (!negative) defines_[name.text] = value.number;
        else if (value.number == 1) defines_[name.text] = 0xFFFF;
      }
    } else if (keyword.text == "include") {
      Token file = words.next();
      if (file.kind != Token::Text) throw ScriptError(lineNumber, "#include needs a quoted file name");
      if (depth > 8) throw ScriptError(lineNumber, "#include nested too deeply");
      // A nested #include names its file from the folder of the file that
      // holds it, as the C preprocessor does.
      const std::string path = includeFolder_ + file.text;
      auto included = readInclude_(path);
      if (!included) throw ScriptError(lineNumber, "cannot read " + file.text);
      contents_.includes.push_back(path);
      const std::string outerFolder = includeFolder_;
      const size_t slash = path.find_last_of('/');
      includeFolder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
      includeFolder_ = outerFolder;
    }
    // Other directives (#ifdef guards, #pragma) carry nothing for resources.
  }

  void expectPunct(const char* what) {
    Token token = take();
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
    Token token = take();
    while (token.kind == Token::Word && kMemoryOptions.count(token.text)) token = take();
    if (!isBegin(token)) throw ScriptError(token.line, "expected BEGIN after STRINGTABLE");
    while (true) {
      token = take();
      if (isEnd(token)) return;
      if (token.kind == Token::End) throw ScriptError(token.line, "STRINGTABLE without END");
      uint32_t id = numberOf(token);
      if (id > 0xFFFF) throw ScriptError(token.line, "string id above 65535");
      Token text = take();
      if (text.kind == Token::Punct && text.text == ",") text = take();
      if (text.kind != Token::Text) throw ScriptError(text.line, "expected the text of string " + std::to_string(id));
      auto& set = language_ ? contents_.languageStrings[language_] : contents_.strings;
      if (!set.emplace(id, hdk::fromUtf8(text.text)).second) {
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
    resource.language = language_;
    resource.name = keyOf(nameToken, "resource id");
    Token typeToken = take();
    if (typeToken.kind == Token::Word && kTemplatesNotYetRead.count(typeToken.text)) {
      throw ScriptError(typeToken.line, typeToken.text + " resources are not supported yet");
    }
    if (typeToken.kind == Token::Word && typeToken.text == "BITMAP") {
      resource.type = ResourceKey::fromNumber(kResourceTypeBitmap);
    } else if (typeToken.kind == Token::Word && typeToken.text == "ICON") {
      resource.type = ResourceKey::fromNumber(kResourceTypeGroupIcon);
    } else if (typeToken.kind == Token::Word && typeToken.text == "RCDATA") {
      resource.type = ResourceKey::fromNumber(kResourceTypeRawData);
    } else {
      resource.type = keyOf(typeToken, "resource type");
    }
    Token file = take();
    while (file.kind == Token::Word && kMemoryOptions.count(file.text)) file = take();
    requireNew(resource.type, resource.name, resource.line);
    if (isBegin(file)) {
      contents_.data.push_back({resource.type, resource.name, inlineData(), resource.line, language_});
      return;
    }
    if (file.kind != Token::Text) throw ScriptError(file.line, "expected a quoted file name");
    resource.file = file.text;
    contents_.files.push_back(std::move(resource));
  }

  void requireNew(const ResourceKey& type, const ResourceKey& name, int line) {
    for (const auto& other : contents_.files) {
      if (other.type == type && other.name == name && other.language == language_)
        throw ScriptError(line, "resource given twice");
    }
    for (const auto& other : contents_.data) {
      if (other.type == type && other.name == name && other.language == language_)
        throw ScriptError(line, "resource given twice");
    }
  }

  // `primary, sub` of a LANGUAGE line or option, as a LANGID.
  uint16_t languageArgument() {
    static const std::map<std::string, uint32_t> kNames = {
        {"LANG_NEUTRAL", 0x00},      {"LANG_ENGLISH", 0x09},     {"LANG_GERMAN", 0x07},
        {"LANG_FRENCH", 0x0C},       {"LANG_SPANISH", 0x0A},     {"LANG_ITALIAN", 0x10},
        {"SUBLANG_NEUTRAL", 0x00},   {"SUBLANG_DEFAULT", 0x01},  {"SUBLANG_SYS_DEFAULT", 0x02},
        {"SUBLANG_ENGLISH_US", 0x01}, {"SUBLANG_ENGLISH_UK", 0x02}, {"SUBLANG_GERMAN", 0x01},
        {"SUBLANG_FRENCH", 0x01},    {"SUBLANG_SPANISH", 0x01},  {"SUBLANG_SPANISH_MODERN", 0x03},
        {"SUBLANG_ITALIAN", 0x01}};
    auto part = [&](const Token& token) {
      auto it = token.kind == Token::Word ? kNames.find(token.text) : kNames.end();
      return it != kNames.end() ? it->second : numberOf(token);
    };
    Token primaryToken = take();
    uint32_t primary = part(primaryToken);
    expectComma();
    uint32_t sub = part(take());
    if (primary > 0x3FF || sub > 0x3F) throw ScriptError(primaryToken.line, "language out of range");
    return static_cast<uint16_t>(sub << 10 | primary);
  }

  // BEGIN already taken: numbers (16 bits, 32 with L), texts (their UTF-8
  // bytes, or UTF-16 for L"..."), no terminators added, commas between.
  std::vector<uint8_t> inlineData() {
    std::vector<uint8_t> bytes;
    while (true) {
      Token t = take();
      if (isEnd(t)) return bytes;
      if (t.kind == Token::End) throw ScriptError(t.line, "data without END");
      if (t.kind == Token::Punct && t.text == ",") continue;
      if (t.kind == Token::Text) {
        if (t.isLong) {
          for (char16_t unit : hdk::fromUtf8(t.text)) appendLittleEndian(bytes, unit, 2);
        } else {
          bytes.insert(bytes.end(), t.text.begin(), t.text.end());
        }
        continue;
      }
      bool negative = t.kind == Token::Punct && t.text == "-";
      if (negative) t = take();
      uint32_t value = numberOf(t);
      if (negative) value = 0u - value;
      if (!t.isLong && !negative && value > 0xFFFF) throw ScriptError(t.line, "number above 65535 without L");
      appendLittleEndian(bytes, value, t.isLong ? 4 : 2);
    }
  }

  static void appendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  //   1 VERSIONINFO
  //    FILEVERSION 1,2,3,4  PRODUCTVERSION ...  FILEFLAGSMASK/FILEFLAGS/FILEOS/FILETYPE/FILESUBTYPE n
  //   BEGIN
  //     BLOCK "StringFileInfo" BEGIN BLOCK "040904b0" BEGIN VALUE "Comments", "text" ... END END
  //     BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x409, 1200 END
  //   END
  void versionInfo(const Token& nameToken) {
    ResourceKey name = keyOf(nameToken, "resource id");
    take();  // VERSIONINFO
    requireNew(ResourceKey::fromNumber(kResourceTypeVersion), name, nameToken.line);
    VersionFixedInfo fixed;
    Token t = take();
    while (!isBegin(t)) {
      if (t.kind != Token::Word) throw ScriptError(t.line, "expected BEGIN in the version block");
      if (t.text == "FILEVERSION" || t.text == "PRODUCTVERSION") {
        uint16_t parts[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
          if (i > 0 && !takeComma()) break;
          uint32_t n = numberOf(take());
          if (n > 0xFFFF) throw ScriptError(t.line, "version part above 65535");
          parts[i] = static_cast<uint16_t>(n);
        }
        auto& target = t.text == "FILEVERSION" ? fixed.fileVersion : fixed.productVersion;
        std::copy(parts, parts + 4, target);
      } else if (t.text == "FILEFLAGSMASK") {
        fixed.flagsMask = styleExpression(0);
      } else if (t.text == "FILEFLAGS") {
        fixed.flags = styleExpression(0);
      } else if (t.text == "FILEOS") {
        fixed.os = styleExpression(0);
      } else if (t.text == "FILETYPE") {
        fixed.type = styleExpression(0);
      } else if (t.text == "FILESUBTYPE") {
        fixed.subtype = styleExpression(0);
      } else {
        throw ScriptError(t.line, "unknown version option " + t.text);
      }
      t = take();
    }
    VersionNode root = versionRoot(fixed);
    root.children = versionChildren();
    std::vector<uint8_t> block = encodeVersionBlock(root);
    if (block.size() > 0xFFFF) throw ScriptError(nameToken.line, "version block above 65535 bytes");
    contents_.data.push_back(
        {ResourceKey::fromNumber(kResourceTypeVersion), name, std::move(block), nameToken.line, language_});
  }

  // BEGIN already taken: BLOCK and VALUE statements up to END.
  std::vector<VersionNode> versionChildren() {
    std::vector<VersionNode> children;
    while (true) {
      Token t = take();
      if (isEnd(t)) return children;
      if (t.kind == Token::End) throw ScriptError(t.line, "version block without END");
      if (t.kind != Token::Word || (t.text != "BLOCK" && t.text != "VALUE")) {
        throw ScriptError(t.line, "expected BLOCK or VALUE");
      }
      VersionNode node;
      node.key = textArgument();
      if (t.text == "BLOCK") {
        Token begin = take();
        if (!isBegin(begin)) throw ScriptError(begin.line, "expected BEGIN after BLOCK");
        node.children = versionChildren();
      } else {
        versionValue(node);
      }
      children.push_back(std::move(node));
    }
  }

  // A VALUE's value: one or more texts (joined), or numbers (words, or
  // double words written with L).
  void versionValue(VersionNode& node) {
    if (!takeComma()) return;
    if (peek().kind == Token::Text) {
      node.isText = true;
      do {
        Token text = take();
        if (text.kind != Token::Text) throw ScriptError(text.line, "expected a quoted text");
        node.text += hdk::fromUtf8(text.text);
      } while (takeComma());
      // Terminators written into the text are the one the block adds.
      while (!node.text.empty() && node.text.back() == u'\0') node.text.pop_back();
      return;
    }
    do {
      Token n = take();
      appendLittleEndian(node.binary, numberOf(n), n.isLong ? 4 : 2);
    } while (takeComma());
  }

  // One token of look-ahead for the dialog statements, whose arguments end
  // where no comma follows.
  Token take() {
    if (peeked_) {
      Token t = std::move(*peeked_);
      peeked_.reset();
      return t;
    }
    return lexer_.next();
  }
  const Token& peek() {
    if (!peeked_) peeked_ = lexer_.next();
    return *peeked_;
  }
  bool takeComma() {
    if (peek().kind == Token::Punct && peek().text == ",") {
      take();
      return true;
    }
    return false;
  }
  // The token after a resource's name, left for the statement to take.
  Token peekAfterName() { return peek(); }

  int16_t coordinate(const Token& token) {
    bool negative = token.kind == Token::Punct && token.text == "-";
    Token value = negative ? take() : token;
    uint32_t n = numberOf(value);
    if (n > 0x7FFF) throw ScriptError(value.line, "dialog unit out of range");
    return static_cast<int16_t>(negative ? -static_cast<int32_t>(n) : static_cast<int32_t>(n));
  }
  int16_t commaCoordinate() {
    expectComma();
    return coordinate(take());
  }
  void expectComma() {
    Token t = take();
    if (t.kind != Token::Punct || t.text != ",") throw ScriptError(t.line, "expected ,");
  }

  // style-expression: ["NOT"] term { "|" ["NOT"] term }, applied to `base`.
  uint32_t styleExpression(uint32_t base) {
    uint32_t style = base;
    while (true) {
      Token t = take();
      bool negate = t.kind == Token::Word && t.text == "NOT";
      if (negate) t = take();
      uint32_t value = 0;
      if (t.kind == Token::Word) {
        if (auto named = styleNamed(t.text)) {
          value = *named;
        } else {
          value = numberOf(t);
        }
      } else {
        value = numberOf(t);
      }
      style = negate ? (style & ~value) : (style | value);
      if (!(peek().kind == Token::Punct && peek().text == "|")) return style;
      take();
    }
  }

  std::u16string textArgument() {
    Token t = take();
    if (t.kind != Token::Text) throw ScriptError(t.line, "expected a quoted text");
    return hdk::fromUtf8(t.text);
  }

  uint16_t controlId() {
    Token t = take();
    bool negative = t.kind == Token::Punct && t.text == "-";
    if (negative) t = take();
    uint32_t n = numberOf(t);
    if (negative && n == 1) return 0xFFFF;  // IDC_STATIC
    if (negative || n > 0xFFFF) throw ScriptError(t.line, "control id out of range");
    return static_cast<uint16_t>(n);
  }

  void box(DialogItemTemplate& item) {
    item.x = commaCoordinate();
    item.y = commaCoordinate();
    item.width = commaCoordinate();
    item.height = commaCoordinate();
  }

  DialogItemTemplate control(const Token& keyword) {
    DialogItemTemplate item;
    constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
    if (keyword.text == "CONTROL") {
      item.text = textArgument();
      expectComma();
      item.id = controlId();
      expectComma();
      Token cls = take();
      if (cls.kind != Token::Text && cls.kind != Token::Word) throw ScriptError(cls.line, "expected a control class");
      item.className = hdk::fromUtf8(cls.text);
      expectComma();
      item.style = styleExpression(kChild);
      box(item);
      if (takeComma()) item.exStyle = styleExpression(0);
      return item;
    }
    for (const ControlKind& kind : kControlKinds) {
      if (keyword.text != kind.keyword) continue;
      item.className = kind.className;
      if (kind.hasText) {
        item.text = textArgument();
        expectComma();
      }
      item.id = controlId();
      box(item);
      item.style = kChild | kind.style;
      if (takeComma()) item.style = styleExpression(item.style);
      if (takeComma()) item.exStyle = styleExpression(0);
      return item;
    }
    throw ScriptError(keyword.line, "unknown dialog control " + keyword.text);
  }

  void dialog(const Token& nameToken) {
    DialogResource resource;
    resource.line = nameToken.line;
    resource.language = language_;
    resource.name = keyOf(nameToken, "dialog id");
    bool extended = take().text == "DIALOGEX";
    Token t = take();
    while (t.kind == Token::Word && kMemoryOptions.count(t.text)) t = take();
    DialogTemplate& d = resource.dialog;
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    d.x = coordinate(t);
    d.y = commaCoordinate();
    d.width = commaCoordinate();
    d.height = commaCoordinate();
    if (extended && takeComma()) numberOf(take());  // help id
    while (true) {
      Token option = take();
      if (isBegin(option)) break;
      if (option.kind != Token::Word) throw ScriptError(option.line, "expected BEGIN in the dialog");
      if (option.text == "STYLE") {
        d.style = styleExpression(0);
      } else if (option.text == "EXSTYLE") {
        d.exStyle = styleExpression(0);
      } else if (option.text == "CAPTION") {
        d.caption = textArgument();
      } else if (option.text == "FONT") {
        uint32_t size = numberOf(take());
        if (size == 0 || size > 0xFF) throw ScriptError(option.line, "font size out of range");
        d.pointSize = static_cast<uint16_t>(size);
        expectComma();
        d.fontFace = textArgument();
        while (takeComma()) take();  // weight, italic, character set
        d.style |= DS_SETFONT;
      } else if (option.text == "LANGUAGE") {
        resource.language = languageArgument();
      } else {
        throw ScriptError(option.line, "unknown dialog option " + option.text);
      }
    }
    while (true) {
      Token keyword = take();
      if (isEnd(keyword)) break;
      if (keyword.kind == Token::End) throw ScriptError(keyword.line, "dialog without END");
      if (keyword.kind != Token::Word) throw ScriptError(keyword.line, "expected a dialog control");
      if (d.items.size() >= 0xFFFF) throw ScriptError(keyword.line, "too many controls");
      d.items.push_back(control(keyword));
    }
    for (const auto& other : contents_.dialogs) {
      if (other.name == resource.name && other.language == resource.language)
        throw ScriptError(resource.line, "dialog given twice");
    }
    contents_.dialogs.push_back(std::move(resource));
  }

  // Memory options, then BEGIN.
  void beginBlock(const char* what) {
    Token t = take();
    while (t.kind == Token::Word && kMemoryOptions.count(t.text)) t = take();
    if (!isBegin(t)) throw ScriptError(t.line, std::string("expected BEGIN in the ") + what);
  }

  template <class Resource>
  void checkUnique(const std::vector<Resource>& taken, const Resource& resource, const char* what) {
    for (const auto& other : taken) {
      if (other.name == resource.name && other.language == resource.language)
        throw ScriptError(resource.line, std::string(what) + " given twice");
    }
  }

  // Items up to END; `depth` counts the pop-ups around them.
  std::vector<MenuItemTemplate> menuItems(int depth) {
    if (depth > kMaxMenuDepth) throw ScriptError(lexer_.line(), "menu nested too deeply");
    std::vector<MenuItemTemplate> items;
    while (true) {
      Token keyword = take();
      if (isEnd(keyword)) return items;
      if (keyword.kind == Token::End) throw ScriptError(keyword.line, "menu without END");
      MenuItemTemplate item;
      if (keyword.kind == Token::Word && keyword.text == "POPUP") {
        item.text = textArgument();
        item.flags = static_cast<uint16_t>(MF_POPUP | menuOptions());
        beginBlock("pop-up");
        item.items = menuItems(depth + 1);
      } else if (keyword.kind == Token::Word && keyword.text == "MENUITEM") {
        if (peek().kind == Token::Word && peek().text == "SEPARATOR") {
          take();
          item.flags = MF_SEPARATOR;
        } else {
          item.text = textArgument();
          expectComma();
          uint32_t id = numberOf(take());
          if (id > 0xFFFF) throw ScriptError(keyword.line, "menu command above 65535");
          item.id = static_cast<uint16_t>(id);
          item.flags = static_cast<uint16_t>(menuOptions());
        }
      } else {
        throw ScriptError(keyword.line, "expected MENUITEM or POPUP, not " + keyword.text);
      }
      if (items.size() >= 1024) throw ScriptError(keyword.line, "too many menu items");
      items.push_back(std::move(item));
    }
  }

  // [","] CHECKED | GRAYED | INACTIVE | MENUBARBREAK | MENUBREAK | HELP, each after a comma or a space.
  uint32_t menuOptions() {
    static const std::map<std::string, uint32_t> kOptions = {
        {"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
        {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK}, {"HELP", 0}};
    uint32_t flags = 0;
    while (true) {
      bool comma = peek().kind == Token::Punct && peek().text == ",";
      if (comma) take();
      if (peek().kind != Token::Word || !kOptions.count(peek().text)) {
        if (comma) throw ScriptError(peek().line, "unknown menu option " + peek().text);
        return flags;
      }
      flags |= kOptions.at(take().text);
    }
  }

  void menu(const Token& nameToken) {
    MenuResource resource;
    resource.line = nameToken.line;
    resource.language = language_;
    resource.name = keyOf(nameToken, "menu id");
    take();  // MENU
    beginBlock("menu");
    resource.menu.items = menuItems(0);
    checkUnique(contents_.menus, resource, "menu");
    contents_.menus.push_back(std::move(resource));
  }

  int16_t imageIndex() {
    Token t = take();
    if (t.kind == Token::Word && t.text == "I_IMAGENONE") return I_IMAGENONE;
    bool negative = t.kind == Token::Punct && t.text == "-";
    if (negative) t = take();
    uint32_t n = numberOf(t);
    if (n > 0x7FFF) throw ScriptError(t.line, "image index out of range");
    return static_cast<int16_t>(negative ? -static_cast<int32_t>(n) : static_cast<int32_t>(n));
  }

  void menuBar(const Token& nameToken) {
    MenuBarResource resource;
    resource.line = nameToken.line;
    resource.language = language_;
    resource.name = keyOf(nameToken, "menu bar id");
    take();  // SHMENUBAR
    if (peek().kind == Token::Word && peek().text == "MENU") {
      take();
      uint32_t id = numberOf(take());
      if (id > 0xFFFF) throw ScriptError(resource.line, "menu id above 65535");
      resource.bar.menuId = static_cast<uint16_t>(id);
    }
    beginBlock("menu bar");
    while (true) {
      Token keyword = take();
      if (isEnd(keyword)) break;
      if (keyword.kind != Token::Word || keyword.text != "BUTTON") {
        throw ScriptError(keyword.line, "expected BUTTON in the menu bar");
      }
      MenuBarButtonTemplate button;
      button.state = TBSTATE_ENABLED;
      button.style = TBSTYLE_AUTOSIZE;
      uint32_t command = numberOf(take());
      if (command > 0xFFFF) throw ScriptError(keyword.line, "button command above 65535");
      button.command = static_cast<uint16_t>(command);
      expectComma();
      Token text = take();
      if (text.kind == Token::Text) {
        button.text = hdk::fromUtf8(text.text);
      } else {
        uint32_t id = numberOf(text);
        if (id > 0xFFFF) throw ScriptError(text.line, "string id above 65535");
        button.stringId = static_cast<uint16_t>(id);
      }
      if (takeComma()) button.state = static_cast<uint8_t>(styleExpression(0));
      if (takeComma()) button.style = static_cast<uint8_t>(styleExpression(0));
      if (takeComma()) button.image = imageIndex();
      if (takeComma()) {
        uint32_t popup = numberOf(take());
        if (popup >= 0xFFFF) throw ScriptError(keyword.line, "pop-up index out of range");
        button.popup = static_cast<uint16_t>(popup);
      }
      if (button.popup != 0xFFFF && !resource.bar.menuId) {
        throw ScriptError(keyword.line, "a drop-down button needs the menu bar's MENU");
      }
      resource.bar.buttons.push_back(std::move(button));
    }
    checkUnique(contents_.menuBars, resource, "menu bar");
    contents_.menuBars.push_back(std::move(resource));
  }

  void toolbar(const Token& nameToken) {
    ToolbarResource resource;
    resource.line = nameToken.line;
    resource.language = language_;
    resource.name = keyOf(nameToken, "toolbar id");
    take();  // TOOLBAR
    Token t = take();
    while (t.kind == Token::Word && kMemoryOptions.count(t.text)) t = take();
    uint32_t width = numberOf(t);
    expectComma();
    uint32_t height = numberOf(take());
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
      throw ScriptError(resource.line, "toolbar button size out of range");
    }
    resource.toolbar.width = static_cast<uint16_t>(width);
    resource.toolbar.height = static_cast<uint16_t>(height);
    beginBlock("toolbar");
    while (true) {
      Token keyword = take();
      if (isEnd(keyword)) break;
      if (keyword.kind == Token::Word && keyword.text == "SEPARATOR") {
        resource.toolbar.commands.push_back(0);
      } else if (keyword.kind == Token::Word && keyword.text == "BUTTON") {
        uint32_t command = numberOf(take());
        if (command == 0 || command > 0xFFFF) throw ScriptError(keyword.line, "toolbar command out of range");
        resource.toolbar.commands.push_back(static_cast<uint16_t>(command));
      } else {
        throw ScriptError(keyword.line, "expected BUTTON or SEPARATOR in the toolbar");
      }
    }
    checkUnique(contents_.toolbars, resource, "toolbar");
    contents_.toolbars.push_back(std::move(resource));
  }

  std::optional<Token> peeked_;
  Lexer lexer_;
  const IncludeReader& readInclude_;
  std::string includeFolder_;  // of the #include'd file being read, from the script's folder
  // The dialog answers every script may name without a header.
  std::map<std::string, uint32_t> defines_ = {{"IDOK", IDOK},   {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT},
                                              {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},
                                              {"IDNO", IDNO}};
  ScriptContents contents_;
  uint16_t language_ = 0;  // of the set being read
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
