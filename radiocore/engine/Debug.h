// The library's debug stream. It is part of the exported interface and
// deliberately logs nothing: every operator returns the stream unchanged.
#pragma once

#include <cstddef>

#include "win32/types.h"

class Debug {
 public:
  enum Manipulator { endl, flush };
  struct Bytes {
    const void* data;
    size_t count;
  };

  Debug() = default;
  ~Debug() = default;
  Debug(const Debug&) = default;
  Debug& operator=(const Debug&) = default;

  Debug& operator<<(const WCHAR*) { return *this; }
  Debug& operator<<(const char*) { return *this; }
  Debug& operator<<(char) { return *this; }
  Debug& operator<<(unsigned short) { return *this; }
  Debug& operator<<(int) { return *this; }
  Debug& operator<<(unsigned int) { return *this; }
  Debug& operator<<(long) { return *this; }
  Debug& operator<<(unsigned long) { return *this; }
  Debug& operator<<(bool) { return *this; }
  Debug& operator<<(const void*) { return *this; }
  Debug& operator<<(Manipulator) { return *this; }
  Debug& operator<<(const Bytes&) { return *this; }

  static void cleanup() {}
};
