// swscanf for the few conversions product code reads back from its own texts.
#include <cstdarg>
#include <string>

#include "win32/strings.h"

namespace {

bool isSpace(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

int digitValue(WCHAR c, unsigned base) {
  int v = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : 99;
  return v < static_cast<int>(base) ? v : -1;
}

// Reads an integer at `in`; returns false when no digit is there.
bool readInteger(const WCHAR*& in, unsigned base, int width, long long& value) {
  const WCHAR* p = in;
  int left = width > 0 ? width : 1 << 30;
  bool negative = false;
  if (left && (*p == u'-' || *p == u'+')) {
    negative = *p == u'-';
    ++p;
    --left;
  }
  if (base == 0) {
    base = 10;
    if (left >= 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
      base = 16;
      p += 2;
      left -= 2;
    } else if (*p == u'0') {
      base = 8;
    }
  } else if (base == 16 && left >= 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digitValue(p[2], 16) >= 0) {
    p += 2;
    left -= 2;
  }
  unsigned long long magnitude = 0;
  const WCHAR* digits = p;
  while (left > 0 && digitValue(*p, base) >= 0) {
    magnitude = magnitude * base + static_cast<unsigned>(digitValue(*p, base));
    ++p;
    --left;
  }
  if (p == digits) return false;
  value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  in = p;
  return true;
}

}  // namespace

int swscanf(const WCHAR* input, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const WCHAR* in = input;
  int assigned = 0;
  bool anyInput = *in != 0;
  for (const WCHAR* f = format; *f; ++f) {
    if (isSpace(*f)) {
      while (isSpace(*in)) ++in;
      continue;
    }
    if (*f != u'%' || f[1] == u'%') {
      if (*f == u'%') ++f;
      if (*in != *f) break;
      ++in;
      continue;
    }
    ++f;
    bool suppress = false;
    if (*f == u'*') {
      suppress = true;
      ++f;
    }
    int width = 0;
    while (*f >= u'0' && *f <= u'9') width = width * 10 + (*f++ - u'0');
    // Sizes: h short, ll/I64 64-bit; l stays 32-bit as the handheld's long.
    int size = 0;
    if (*f == u'h') {
      size = -1;
      ++f;
    } else if (f[0] == u'l' && f[1] == u'l') {
      size = 2;
      f += 2;
    } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
      size = 2;
      f += 3;
    } else if (*f == u'l' || *f == u'w') {
      ++f;
    }
    WCHAR type = *f;
    if (type == 0) break;
    if (type != u'c' && type != u'n') {
      while (isSpace(*in)) ++in;
      if (*in == 0) {
        va_end(args);
        return assigned == 0 && !anyInput ? -1 : assigned;
      }
    }
    if (type == u'd' || type == u'i' || type == u'u' || type == u'x' || type == u'X') {
      long long value = 0;
      unsigned base = type == u'x' || type == u'X' ? 16 : type == u'i' ? 0 : 10;
      if (!readInteger(in, base, width, value)) break;
      if (!suppress) {
        if (size < 0) *va_arg(args, short*) = static_cast<short>(value);
        else if (size > 0) *va_arg(args, long long*) = value;
        else *va_arg(args, int*) = static_cast<int>(value);
        ++assigned;
      }
    } else if (type == u's') {
      WCHAR* out = suppress ? nullptr : va_arg(args, WCHAR*);
      int left = width > 0 ? width : 1 << 30;
      while (*in && !isSpace(*in) && left-- > 0) {
        if (out) *out++ = *in;
        ++in;
      }
      if (out) {
        *out = 0;
        ++assigned;
      }
    } else if (type == u'c') {
      int count = width > 0 ? width : 1;
      WCHAR* out = suppress ? nullptr : va_arg(args, WCHAR*);
      for (int i = 0; i < count; ++i) {
        if (*in == 0) {
          va_end(args);
          return assigned == 0 ? -1 : assigned;
        }
        if (out) out[i] = *in;
        ++in;
      }
      if (out) ++assigned;
    } else if (type == u'n') {
      if (!suppress) *va_arg(args, int*) = static_cast<int>(in - input);
    } else {
      break;
    }
  }
  va_end(args);
  return assigned;
}
