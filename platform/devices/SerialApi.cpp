// The serial API as control codes on a stream handle.
#include <cstring>

#include "win32/errors.h"
#include "win32/serial.h"

namespace {

BOOL control(HANDLE file, DWORD code, const void* in, DWORD inSize, void* out = nullptr, DWORD outSize = 0,
             DWORD* returned = nullptr) {
  DWORD n = 0;
  BOOL ok = DeviceIoControl(file, code, const_cast<void*>(in), inSize, out, outSize, &n, nullptr);
  if (returned) *returned = n;
  return ok;
}

}  // namespace

BOOL GetCommState(HANDLE file, LPDCB dcb) {
  if (!dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return control(file, IOCTL_SERIAL_GET_DCB, nullptr, 0, dcb, sizeof(DCB));
}

BOOL SetCommState(HANDLE file, LPDCB dcb) {
  if (!dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return control(file, IOCTL_SERIAL_SET_DCB, dcb, sizeof(DCB));
}

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
  return control(file, IOCTL_SERIAL_GET_TIMEOUTS, nullptr, 0, timeouts, sizeof(COMMTIMEOUTS));
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
  return control(file, IOCTL_SERIAL_SET_TIMEOUTS, timeouts, sizeof(COMMTIMEOUTS));
}

BOOL GetCommMask(HANDLE file, LPDWORD mask) {
  return control(file, IOCTL_SERIAL_GET_WAIT_MASK, nullptr, 0, mask, sizeof(DWORD));
}

BOOL SetCommMask(HANDLE file, DWORD mask) { return control(file, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof(mask)); }

BOOL WaitCommEvent(HANDLE file, LPDWORD mask, LPVOID) {
  DWORD events = 0;
  BOOL ok = control(file, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof(events));
  if (mask) *mask = events;
  return ok;
}

BOOL PurgeComm(HANDLE file, DWORD flags) { return control(file, IOCTL_SERIAL_PURGE, &flags, sizeof(flags)); }

BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT stat) {
  SERIAL_DEV_STATUS status{};
  if (!control(file, IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &status, sizeof(status))) return FALSE;
  if (errors) *errors = status.Errors;
  if (stat) *stat = status.ComStat;
  return TRUE;
}

BOOL EscapeCommFunction(HANDLE file, DWORD function) {
  DWORD code;
  switch (function) {
    case SETXOFF: code = IOCTL_SERIAL_SET_XOFF; break;
    case SETXON: code = IOCTL_SERIAL_SET_XON; break;
    case SETRTS: code = IOCTL_SERIAL_SET_RTS; break;
    case CLRRTS: code = IOCTL_SERIAL_CLR_RTS; break;
    case SETDTR: code = IOCTL_SERIAL_SET_DTR; break;
    case CLRDTR: code = IOCTL_SERIAL_CLR_DTR; break;
    case SETBREAK: code = IOCTL_SERIAL_SET_BREAK_ON; break;
    case CLRBREAK: code = IOCTL_SERIAL_SET_BREAK_OFF; break;
    case SETIR: code = IOCTL_SERIAL_ENABLE_IR; break;
    case CLRIR: code = IOCTL_SERIAL_DISABLE_IR; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  return control(file, code, nullptr, 0);
}

BOOL GetCommModemStatus(HANDLE file, LPDWORD status) {
  return control(file, IOCTL_SERIAL_GET_MODEMSTATUS, nullptr, 0, status, sizeof(DWORD));
}

BOOL GetCommProperties(HANDLE file, LPCOMMPROP properties) {
  return control(file, IOCTL_SERIAL_GET_PROPERTIES, nullptr, 0, properties, sizeof(COMMPROP));
}

BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue) {
  SERIAL_QUEUE_SIZES sizes{inQueue, outQueue};
  return control(file, IOCTL_SERIAL_SET_QUEUE_SIZE, &sizes, sizeof(sizes));
}

BOOL TransmitCommChar(HANDLE file, char c) { return control(file, IOCTL_SERIAL_IMMEDIATE_CHAR, &c, 1); }
