// The printf family with the handheld's wide-format meaning: %s takes a WCHAR
// string, %S a narrow one; long is 32-bit.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/strings.h"

namespace {

constexpr size_t kWsprintfLimit = 1024;  // characters, with the terminating zero

enum class Size { Default, Short, Long, LongLong, Wide };

struct Spec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  int precision = -1;
  Size size = Size::Default;
  WCHAR type = 0;
};

std::u16string narrowToWide(const char* text, int precision) {
  size_t length = std::strlen(text);
  if (precision >= 0) length = std::min(length, static_cast<size_t>(precision));
  std::u16string out(length, u'\0');
  if (length) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), out.data(), static_cast<int>(length));
  return out;
}

void pad(std::u16string& out, const std::u16string& body, const Spec& spec, size_t zeroInsertAt = std::u16string::npos) {
  size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  if (body.size() >= width) {
    out += body;
  } else if (spec.left) {
    out += body;
    out.append(width - body.size(), u' ');
  } else if (zeroInsertAt != std::u16string::npos) {
    out += body.substr(0, zeroInsertAt);
    out.append(width - body.size(), u'0');
    out += body.substr(zeroInsertAt);
  } else {
    out.append(width - body.size(), u' ');
    out += body;
  }
}

void formatInteger(std::u16string& out, const Spec& spec, unsigned long long magnitude, bool negative) {
  unsigned base = (spec.type == u'x' || spec.type == u'X' || spec.type == u'p') ? 16 : spec.type == u'o' ? 8 : 10;
  const char* digitsOf = spec.type == u'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  std::u16string digits;
  for (unsigned long long v = magnitude; v; v /= base) digits.insert(digits.begin(), static_cast<WCHAR>(digitsOf[v % base]));
  if (spec.precision >= 0) {
    if (digits.size() < static_cast<size_t>(spec.precision)) digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), u'0');
  } else if (digits.empty()) {
    digits = u"0";
  }
  std::u16string prefix;
  if (negative) prefix = u"-";
  else if (spec.plus && (spec.type == u'd' || spec.type == u'i')) prefix = u"+";
  else if (spec.space && (spec.type == u'd' || spec.type == u'i')) prefix = u" ";
  if (spec.alternate && magnitude != 0) {
    if (spec.type == u'x') prefix += u"0x";
    else if (spec.type == u'X') prefix += u"0X";
    else if (spec.type == u'o' && digits[0] != u'0') prefix += u"0";
  }
  bool zeros = spec.zero && !spec.left && spec.precision < 0;
  pad(out, prefix + digits, spec, zeros ? prefix.size() : std::u16string::npos);
}

void formatFloating(std::u16string& out, const Spec& spec, double value) {
  std::string format = "%";
  if (spec.left) format += '-';
  if (spec.plus) format += '+';
  if (spec.space) format += ' ';
  if (spec.alternate) format += '#';
  if (spec.zero) format += '0';
  if (spec.width > 0) format += std::to_string(spec.width);
  if (spec.precision >= 0) format += '.' + std::to_string(spec.precision);
  format += static_cast<char>(spec.type);
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  for (int i = 0; i < n && i < static_cast<int>(sizeof buffer) - 1; ++i) out += static_cast<WCHAR>(static_cast<unsigned char>(buffer[i]));
}

std::u16string formatList(const WCHAR* format, va_list& args, bool floating);

// Reads one integer argument of the conversion's size. Win32 long is 32-bit, so %ld
// takes an int-sized argument.
long long signedArgument(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::LongLong: return va_arg(args, long long);
    case Size::Short: return static_cast<short>(va_arg(args, int));
    default: return va_arg(args, int);
  }
}

unsigned long long unsignedArgument(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::LongLong: return va_arg(args, unsigned long long);
    case Size::Short: return static_cast<unsigned short>(va_arg(args, unsigned));
    default: return va_arg(args, unsigned);
  }
}

std::u16string format(const WCHAR* format, va_list arguments, bool floating) {
  va_list args;
  va_copy(args, arguments);
  std::u16string out = formatList(format, args, floating);
  va_end(args);
  return out;
}

std::u16string formatList(const WCHAR* format, va_list& args, bool floating) {
  std::u16string out;
  for (const WCHAR* p = format; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    Spec spec;
    ++p;
    for (;; ++p) {
      if (*p == u'-') spec.left = true;
      else if (*p == u'+') spec.plus = true;
      else if (*p == u' ') spec.space = true;
      else if (*p == u'#') spec.alternate = true;
      else if (*p == u'0') spec.zero = true;
      else break;
    }
    if (*p == u'*') {
      spec.width = va_arg(args, int);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') spec.width = spec.width * 10 + (*p++ - u'0');
    }
    if (*p == u'.') {
      ++p;
      spec.precision = 0;
      if (*p == u'*') {
        spec.precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') spec.precision = spec.precision * 10 + (*p++ - u'0');
      }
    }
    if (*p == u'h') {
      spec.size = Size::Short;
      ++p;
    } else if (*p == u'l' && p[1] == u'l') {
      spec.size = Size::LongLong;
      p += 2;
    } else if (*p == u'l') {
      spec.size = Size::Long;
      ++p;
    } else if (*p == u'w') {
      spec.size = Size::Wide;
      ++p;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      spec.size = Size::LongLong;
      p += 3;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      spec.size = Size::Long;
      p += 3;
    } else if (*p == u'I') {
      spec.size = sizeof(void*) == 8 ? Size::LongLong : Size::Long;
      ++p;
    }
    spec.type = *p;
    switch (spec.type) {
      case 0:
        return out;  // a lone '%' at the end prints nothing
      case u'd':
      case u'i': {
        long long value = signedArgument(spec, args);
        formatInteger(out, spec, value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value),
                      value < 0);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o':
        formatInteger(out, spec, unsignedArgument(spec, args), false);
        break;
      case u'p': {
        Spec pointer = spec;
        pointer.precision = static_cast<int>(2 * sizeof(void*));
        formatInteger(out, pointer, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false);
        break;
      }
      case u'c':
      case u'C': {
        int value = va_arg(args, int);
        bool narrow = spec.type == u'C' ? spec.size != Size::Long && spec.size != Size::Wide : spec.size == Size::Short;
        std::u16string body;
        if (narrow) {
          char byte = static_cast<char>(value);
          body = narrowToWide(std::string(1, byte).c_str(), 1);
          if (byte == 0) body = std::u16string(1, u'\0');
        } else {
          body = std::u16string(1, static_cast<WCHAR>(value));
        }
        pad(out, body, spec);
        break;
      }
      case u's':
      case u'S': {
        bool narrow = spec.type == u'S' ? spec.size != Size::Long && spec.size != Size::Wide : spec.size == Size::Short;
        std::u16string body;
        if (narrow) {
          const char* text = va_arg(args, const char*);
          body = narrowToWide(text ? text : "(null)", spec.precision);
        } else {
          const WCHAR* text = va_arg(args, const WCHAR*);
          body = text ? text : u"(null)";
          if (spec.precision >= 0 && body.size() > static_cast<size_t>(spec.precision)) body.resize(static_cast<size_t>(spec.precision));
        }
        pad(out, body, spec);
        break;
      }
      case u'n':
        *va_arg(args, int*) = static_cast<int>(out.size());
        break;
      case u'e':
      case u'E':
      case u'f':
      case u'g':
      case u'G':
        if (floating) {
          formatFloating(out, spec, va_arg(args, double));
          break;
        }
        out += spec.type;  // wsprintf knows no floating point
        break;
      default:
        out += spec.type;  // "%%" and unknown types print the character
        break;
    }
  }
  return out;
}

}  // namespace

int wvsprintfW(LPWSTR buffer, LPCWSTR formatText, va_list args) {
  va_list copy;
  va_copy(copy, args);
  std::u16string text = format(formatText, copy, false);
  va_end(copy);
  if (text.size() >= kWsprintfLimit) text.resize(kWsprintfLimit - 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

int wsprintfW(LPWSTR buffer, LPCWSTR formatText, ...) {
  va_list args;
  va_start(args, formatText);
  int n = wvsprintfW(buffer, formatText, args);
  va_end(args);
  return n;
}

int vswprintf(WCHAR* buffer, const WCHAR* formatText, va_list args) {
  va_list copy;
  va_copy(copy, args);
  std::u16string text = format(formatText, copy, true);
  va_end(copy);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

int swprintf(WCHAR* buffer, const WCHAR* formatText, ...) {
  va_list args;
  va_start(args, formatText);
  int n = vswprintf(buffer, formatText, args);
  va_end(args);
  return n;
}

int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* formatText, va_list args) {
  va_list copy;
  va_copy(copy, args);
  std::u16string text = format(formatText, copy, true);
  va_end(copy);
  if (text.size() > count) {
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
    return -1;
  }
  std::copy(text.begin(), text.end(), buffer);
  if (text.size() < count) buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* formatText, ...) {
  va_list args;
  va_start(args, formatText);
  int n = _vsnwprintf(buffer, count, formatText, args);
  va_end(args);
  return n;
}
