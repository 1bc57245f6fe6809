// A small stream driver for the device-manager tests ("TST"): a loopback
// buffer per device, comm events, stored DCB and time-outs, counters the tests
// read through private codes, and errors on demand.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "TestDriverCodes.h"
#include "hdk/ModuleExports.h"
#include "win32/files.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/serial.h"

namespace {

struct Device {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<uint8_t> buffer;
  DCB dcb{};
  COMMTIMEOUTS timeouts{};
  TestCounters counters{};
  std::u16string context;
  HANDLE nested = nullptr;
  std::vector<struct Open*> opens;
};

struct Open {
  Device* device;
  DWORD mask = 0;
  DWORD pending = 0;
  DWORD maskGeneration = 0;
  bool closed = false;
};

}  // namespace

extern "C" {

DWORD_PTR TST_Init(DWORD_PTR context) {
  auto* device = new Device();
  if (context) device->context = reinterpret_cast<const WCHAR*>(context);
  // A driver that registers a sibling from its own Init and opens it, as the
  // multiplexer does with its ports.
  // A driver whose Init takes its time, so others try to open it meanwhile.
  if (device->context == u"slow") Sleep(300);
  if (device->context == u"nested") {
    if (!RegisterDevice(u"TST", 2, u"Testdrv.dll", 0)) return 0;
    device->nested = CreateFileW(u"TST2:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device->nested == INVALID_HANDLE_VALUE) return 0;
  }
  return reinterpret_cast<DWORD_PTR>(device);
}

BOOL TST_Deinit(DWORD_PTR context) {
  auto* device = reinterpret_cast<Device*>(context);
  if (device->nested) CloseHandle(device->nested);
  for (Open* open : device->opens) delete open;
  delete device;
  return TRUE;
}

DWORD_PTR TST_Open(DWORD_PTR context, DWORD, DWORD) {
  auto* device = reinterpret_cast<Device*>(context);
  std::lock_guard lock(device->mutex);
  ++device->counters.opens;
  auto* open = new Open{device};
  device->opens.push_back(open);
  return reinterpret_cast<DWORD_PTR>(open);
}

BOOL TST_Close(DWORD_PTR openContext) {
  auto* open = reinterpret_cast<Open*>(openContext);
  Device* device = open->device;
  // A driver whose close takes its time, as one that waits for the calls
  // still running on the open.
  if (device->context == u"lingering") Sleep(300);
  {
    std::lock_guard lock(device->mutex);
    open->closed = true;
    ++device->counters.closes;
  }
  device->changed.notify_all();
  // The open record stays allocated: a caller released by the close may still be
  // returning through it.
  return TRUE;
}

DWORD TST_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) {
  auto* open = reinterpret_cast<Open*>(openContext);
  Device* device = open->device;
  std::unique_lock lock(device->mutex);
  device->changed.wait(lock, [&] { return !device->buffer.empty() || open->closed; });
  if (open->closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD n = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (n < count && !device->buffer.empty()) {
    out[n++] = device->buffer.front();
    device->buffer.pop_front();
  }
  return n;
}

DWORD TST_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  auto* open = reinterpret_cast<Open*>(openContext);
  Device* device = open->device;
  {
    std::lock_guard lock(device->mutex);
    auto* in = static_cast<const uint8_t*>(buffer);
    device->buffer.insert(device->buffer.end(), in, in + count);
  }
  device->changed.notify_all();
  return count;
}

DWORD TST_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }

void TST_PowerDown(DWORD_PTR context) {
  auto* device = reinterpret_cast<Device*>(context);
  std::lock_guard lock(device->mutex);
  device->counters.powerDowns++;
  device->counters.lastPowerEvent = 1;
}

void TST_PowerUp(DWORD_PTR context) {
  auto* device = reinterpret_cast<Device*>(context);
  std::lock_guard lock(device->mutex);
  device->counters.powerUps++;
  device->counters.lastPowerEvent = 2;
}

BOOL TST_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut) {
  auto* open = reinterpret_cast<Open*>(openContext);
  Device* device = open->device;
  std::unique_lock lock(device->mutex);
  auto needIn = [&](DWORD size) {
    if (!in || inSize < size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    return true;
  };
  auto give = [&](const void* data, DWORD size) {
    if (!out || outSize < size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::memcpy(out, data, size);
    if (actualOut) *actualOut = size;
    return TRUE;
  };
  switch (code) {
    case IOCTL_SERIAL_SET_WAIT_MASK: {
      if (!needIn(4)) return FALSE;
      std::memcpy(&open->mask, in, 4);
      // A changed mask ends a pending wait, which then reports no event.
      open->maskGeneration++;
      lock.unlock();
      device->changed.notify_all();
      return TRUE;
    }
    case IOCTL_SERIAL_GET_WAIT_MASK:
      return give(&open->mask, 4);
    case IOCTL_SERIAL_WAIT_ON_MASK: {
      if (open->mask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      DWORD generation = open->maskGeneration;
      device->changed.wait(lock, [&] {
        return (open->pending & open->mask) || open->maskGeneration != generation || open->closed;
      });
      DWORD events = open->maskGeneration != generation ? 0 : (open->pending & open->mask);
      open->pending &= ~events;
      return give(&events, 4);
    }
    case IOCTL_SERIAL_SET_DCB:
      if (!needIn(sizeof(DCB))) return FALSE;
      std::memcpy(&device->dcb, in, sizeof(DCB));
      return TRUE;
    case IOCTL_SERIAL_GET_DCB:
      return give(&device->dcb, sizeof(DCB));
    case IOCTL_SERIAL_SET_TIMEOUTS:
      if (!needIn(sizeof(COMMTIMEOUTS))) return FALSE;
      std::memcpy(&device->timeouts, in, sizeof(COMMTIMEOUTS));
      return TRUE;
    case IOCTL_SERIAL_GET_TIMEOUTS:
      return give(&device->timeouts, sizeof(COMMTIMEOUTS));
    case IOCTL_SERIAL_GET_COMMSTATUS: {
      SERIAL_DEV_STATUS status{};
      status.Errors = CE_FRAME;
      status.ComStat.fCtsHold = 1;
      status.ComStat.cbInQue = static_cast<DWORD>(device->buffer.size());
      status.ComStat.cbOutQue = 7;
      return give(&status, sizeof(status));
    }
    case kTestRaiseEvents: {
      if (!needIn(4)) return FALSE;
      DWORD events;
      std::memcpy(&events, in, 4);
      // Raised on every open of the device, as a driver signals its port's waiters.
      for (Open* each : device->opens) each->pending |= events;
      lock.unlock();
      device->changed.notify_all();
      return TRUE;
    }
    case kTestFail:
      SetLastError(kTestErrorCode);
      return FALSE;
    case kTestCounters:
      return give(&device->counters, sizeof(TestCounters));
    case kTestContext: {
      DWORD bytes = static_cast<DWORD>(device->context.size() * sizeof(WCHAR));
      return give(device->context.data(), bytes);
    }
    case IOCTL_PSL_NOTIFY: {
      if (!needIn(sizeof(DEVICE_PSL_NOTIFY))) return FALSE;
      DEVICE_PSL_NOTIFY notice;
      std::memcpy(&notice, in, sizeof(notice));
      if (notice.dwFlags == DLL_PROCESS_EXITING) {
        device->counters.exitNotices++;
        device->counters.exitedProcess = notice.hProc;
      }
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("TST_Init", TST_Init), HDK_EXPORT("TST_Deinit", TST_Deinit),
                 HDK_EXPORT("TST_Open", TST_Open), HDK_EXPORT("TST_Close", TST_Close),
                 HDK_EXPORT("TST_Read", TST_Read), HDK_EXPORT("TST_Write", TST_Write),
                 HDK_EXPORT("TST_Seek", TST_Seek), HDK_EXPORT("TST_PowerDown", TST_PowerDown),
                 HDK_EXPORT("TST_PowerUp", TST_PowerUp), HDK_EXPORT("TST_IOControl", TST_IOControl));
