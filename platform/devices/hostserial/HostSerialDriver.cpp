// The stream-driver entries of the platform's host serial driver. The driver
// key (found through the active key Init is given) names the line in "Device".
#include <memory>
#include <mutex>
#include <string>

#include "HostSerialPort.h"
#include "hdk/ModuleExports.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/registry.h"

namespace {

struct Line {
  std::string device;
  std::mutex mutex;
  std::unique_ptr<hdk::devices::HostSerialPort> port;  // while open
  int opens = 0;
};

std::u16string readText(HKEY key, const WCHAR* name) {
  WCHAR buffer[260] = {};
  DWORD size = sizeof(buffer) - sizeof(WCHAR), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return buffer;
}

hdk::devices::HostSerialPort* portOf(DWORD_PTR openContext) {
  auto* line = reinterpret_cast<Line*>(openContext);
  return line ? line->port.get() : nullptr;
}

}  // namespace

extern "C" {

DWORD_PTR COM_Init(DWORD_PTR context) {
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY active = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const WCHAR*>(context), 0, KEY_READ, &active) !=
      ERROR_SUCCESS)
    return 0;
  std::u16string driverKey = readText(active, u"Key");
  RegCloseKey(active);
  HKEY key = nullptr;
  if (driverKey.empty() || RegOpenKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    SetLastError(ERROR_BADKEY);
    return 0;
  }
  std::u16string device = readText(key, u"Device");
  RegCloseKey(key);
  if (device.empty()) {
    SetLastError(ERROR_BADKEY);
    return 0;
  }
  auto* line = new Line();
  line->device = hdk::toUtf8(device);
  return reinterpret_cast<DWORD_PTR>(line);
}

BOOL COM_Deinit(DWORD_PTR context) {
  delete reinterpret_cast<Line*>(context);
  return TRUE;
}

// One open at a time, as a serial line has one owner.
DWORD_PTR COM_Open(DWORD_PTR context, DWORD, DWORD) {
  auto* line = reinterpret_cast<Line*>(context);
  std::lock_guard lock(line->mutex);
  if (line->opens) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  auto port = std::make_unique<hdk::devices::HostSerialPort>(line->device);
  if (!port->open()) return 0;
  line->port = std::move(port);
  line->opens = 1;
  return context;
}

BOOL COM_Close(DWORD_PTR openContext) {
  auto* line = reinterpret_cast<Line*>(openContext);
  std::lock_guard lock(line->mutex);
  if (!line->opens) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  line->port->close();
  line->opens = 0;
  // The port object stays until the next open: a call released by the close
  // may still be returning through it.
  return TRUE;
}

DWORD COM_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) { return portOf(openContext)->read(buffer, count); }

DWORD COM_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  return portOf(openContext)->write(buffer, count);
}

DWORD COM_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }

BOOL COM_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut) {
  return portOf(openContext)->ioControl(code, in, inSize, out, outSize, actualOut);
}

void COM_PowerUp(DWORD_PTR) {}
void COM_PowerDown(DWORD_PTR) {}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("COM_Init", COM_Init), HDK_EXPORT("COM_Deinit", COM_Deinit),
                 HDK_EXPORT("COM_Open", COM_Open), HDK_EXPORT("COM_Close", COM_Close),
                 HDK_EXPORT("COM_Read", COM_Read), HDK_EXPORT("COM_Write", COM_Write),
                 HDK_EXPORT("COM_Seek", COM_Seek), HDK_EXPORT("COM_IOControl", COM_IOControl),
                 HDK_EXPORT("COM_PowerUp", COM_PowerUp), HDK_EXPORT("COM_PowerDown", COM_PowerDown));
