// The main program's diagnostic lines go through the device's debug
// operation, which decides whether they are written anywhere.
#pragma once

#include <cstdint>
#include <iterator>

#include "Device.h"
#include "win32/strings.h"

template <typename... Args>
void ShellLog(const WCHAR* format, Args... args) {
  WCHAR line[256];
  wsprintfW(line, format, args...);
  GSM::device.debugOutput(line);
}

// A handle or window as the log's "0x%x" shows it.
template <typename Handle>
unsigned LogHandle(Handle handle) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle));
}
