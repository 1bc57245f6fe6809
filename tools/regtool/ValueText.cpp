#include "ValueText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "hdk/Text.h"
#include "win32/registry.h"

namespace hdk::regtool {
namespace {

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void appendUtf16(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
}

// Arguments must be well-formed UTF-8: a text that does not survive the round
// trip would be stored with replacement characters the user never typed.
std::optional<std::u16string> wideArgument(const std::string& text) {
  auto wide = fromUtf8(text);
  if (toUtf8(wide) != text) return std::nullopt;
  return wide;
}

std::string quoted(const std::u16string& text) {
  return "\"" + toUtf8(text) + "\"";
}

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<DWORD> parseType(const std::string& name) {
  std::string n = upper(name);
  if (n.rfind("REG_", 0) == 0) n = n.substr(4);
  if (n == "SZ") return REG_SZ;
  if (n == "EXPAND_SZ") return REG_EXPAND_SZ;
  if (n == "MULTI_SZ") return REG_MULTI_SZ;
  if (n == "DWORD") return REG_DWORD;
  if (n == "BINARY") return REG_BINARY;
  if (n == "NONE") return REG_NONE;
  return std::nullopt;
}

std::string typeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_DWORD: return "REG_DWORD";
    case REG_BINARY: return "REG_BINARY";
    case REG_NONE: return "REG_NONE";
    default: return "type " + std::to_string(type);
  }
}

std::optional<TypedBytes> parseValue(DWORD type, const std::vector<std::string>& args) {
  TypedBytes out{type, {}};
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      if (args.size() != 1) return std::nullopt;
      auto text = wideArgument(args[0]);
      if (!text) return std::nullopt;
      appendUtf16(out.bytes, *text + u'\0');
      return out;
    }
    case REG_MULTI_SZ: {
      for (const auto& a : args) {
        auto text = wideArgument(a);
        if (!text || text->empty()) return std::nullopt;  // an empty string would end the list
        appendUtf16(out.bytes, *text + u'\0');
      }
      // The list ends with an empty string; an empty list is two terminators.
      appendUtf16(out.bytes, std::u16string(args.empty() ? 2 : 1, u'\0'));
      return out;
    }
    case REG_DWORD: {
      if (args.size() != 1 || args[0].empty()) return std::nullopt;
      char* end = nullptr;
      unsigned long long v = std::strtoull(args[0].c_str(), &end, 0);
      if (*end || v > 0xFFFFFFFFull || args[0][0] == '-') return std::nullopt;
      for (int i = 0; i < 4; ++i) out.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
      return out;
    }
    case REG_BINARY:
    case REG_NONE: {
      std::string digits;
      for (const auto& a : args) {
        for (char c : a) {
          if (c == ' ') continue;
          if (hexDigit(c) < 0) return std::nullopt;
          digits += c;
        }
      }
      if (digits.size() % 2) return std::nullopt;
      for (size_t i = 0; i < digits.size(); i += 2) {
        out.bytes.push_back(static_cast<uint8_t>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1])));
      }
      return out;
    }
    default:
      return std::nullopt;
  }
}

std::string formatValue(DWORD type, const std::vector<uint8_t>& bytes) {
  auto asText = [&]() {
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
  };
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      if (bytes.size() % 2) break;
      auto text = asText();
      // The terminator is part of the stored bytes, not of the text shown.
      if (!text.empty() && text.back() == u'\0') text.pop_back();
      if (text.find(u'\0') != std::u16string::npos) break;
      return quoted(text);
    }
    case REG_MULTI_SZ: {
      if (bytes.size() % 2) break;
      auto text = asText();
      std::string out;
      size_t start = 0;
      while (start < text.size() && text[start] != u'\0') {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        if (!out.empty()) out += ' ';
        out += quoted(text.substr(start, end - start));
        start = end + 1;
      }
      return out;
    }
    case REG_DWORD: {
      if (bytes.size() != 4) break;
      DWORD v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%08x (%u)", v, v);
      return buf;
    }
    default:
      break;
  }
  return hex(bytes);
}

}  // namespace hdk::regtool
