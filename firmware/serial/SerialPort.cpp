#include "SerialPort.h"

#include <cstring>

#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/strings.h"
#include "PinGate.h"

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::IsClosed() const { return handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE; }

BOOL CSerialPort::NotOpen() const { return IsClosed() ? hdk::failWith(ERROR_INVALID_HANDLE) : FALSE; }

BOOL CSerialPort::OpenName(LPCWSTR name) {
  if (!Close()) return FALSE;
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  handle_ = h;
  // Every wait of the tools is a loop of reads that return at once: a port
  // left with the driver's blocking defaults would hold a read for ever.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(handle_, &timeouts);
  return TRUE;
}

BOOL CSerialPort::Open(int number) {
  WCHAR name[16];
  wsprintfW(name, u"COM%d:", number);
  return OpenName(name);
}

BOOL CSerialPort::OpenDevice(LPCWSTR name) {
  if (!name) return hdk::failWith(ERROR_INVALID_PARAMETER);
  BOOL ok;
  DWORD error;
  {
    CPinGateOpen gate;
    ok = OpenName(name);
    error = GetLastError();
  }
  SetLastError(error);
  return ok;
}

BOOL CSerialPort::Close() {
  if (IsClosed()) {
    handle_ = nullptr;
    return TRUE;
  }
  BOOL ok = CloseHandle(handle_);
  handle_ = nullptr;
  return ok;
}

BOOL CSerialPort::SetBaudRate(DWORD rate) {
  DCB dcb{};
  if (!GetState(&dcb)) return FALSE;
  dcb.BaudRate = rate;
  return SetState(&dcb);
}

BOOL CSerialPort::EscapeFunction(DWORD code) { return IsClosed() ? NotOpen() : EscapeCommFunction(handle_, code); }

BOOL CSerialPort::Purge(DWORD flags) { return IsClosed() ? NotOpen() : PurgeComm(handle_, flags); }

BOOL CSerialPort::ClearErrors() {
  if (IsClosed()) return NotOpen();
  DWORD errors = 0;
  COMSTAT stat{};
  return ClearCommError(handle_, &errors, &stat);
}

BOOL CSerialPort::PurgeAndClear(DWORD flags) { return Purge(flags) && ClearErrors(); }

BOOL CSerialPort::GetInQueue(DWORD* count) {
  if (!count) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (IsClosed()) return NotOpen();
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(handle_, &errors, &stat)) return FALSE;
  *count = stat.cbInQue;
  return TRUE;
}

BOOL CSerialPort::ReadByte(BYTE* byte) {
  if (!byte) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (IsClosed()) return NotOpen();
  DWORD read = 0;
  if (!ReadFile(handle_, byte, 1, &read, nullptr)) return FALSE;
  return read == 1 ? TRUE : hdk::failWith(ERROR_HANDLE_EOF);
}

BOOL CSerialPort::ReadByteWait(BYTE* byte, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (ReadByte(byte)) return TRUE;
    DWORD error = GetLastError();
    if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_PARAMETER) return FALSE;
    if (GetTickCount() - start > milliseconds) return FALSE;
    Sleep(50);
    SetLastError(error);
  }
}

BOOL CSerialPort::WriteByte(BYTE byte) { return Write(&byte, 1); }

BOOL CSerialPort::Write(const BYTE* bytes, DWORD count) {
  if (!bytes) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (IsClosed()) return NotOpen();
  DWORD written = 0;
  if (!WriteFile(handle_, bytes, count, &written, nullptr)) return FALSE;
  // A write cut short is no write: the peer got a frame or command in part.
  return written == count ? TRUE : hdk::failWith(ERROR_WRITE_FAULT);
}

BOOL CSerialPort::GetState(DCB* settings) {
  if (!settings) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (IsClosed()) return NotOpen();
  settings->DCBlength = sizeof(DCB);
  return GetCommState(handle_, settings);
}

BOOL CSerialPort::SetState(DCB* settings) {
  if (!settings) return hdk::failWith(ERROR_INVALID_PARAMETER);
  return IsClosed() ? NotOpen() : SetCommState(handle_, settings);
}

BOOL CSerialPort::ReadLine(char* buffer, DWORD limit, DWORD* count) {
  if (!buffer || !count) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (IsClosed()) return NotOpen();
  *count = 0;
  for (;;) {
    if (*count == limit) {
      buffer[*count] = 0;
      return hdk::failWith(ERROR_INSUFFICIENT_BUFFER);
    }
    BYTE byte = 0;
    if (!ReadByte(&byte)) {
      buffer[*count] = 0;
      return FALSE;
    }
    bool end = byte == '\r' || byte == '\n';
    if (end && *count == 0) continue;
    if (end) {
      buffer[*count] = 0;
      return TRUE;
    }
    buffer[(*count)++] = char(byte);
  }
}

BOOL CSerialPort::WriteText(const char* text) {
  if (!text) return hdk::failWith(ERROR_INVALID_PARAMETER);
  return Write(reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text)));
}
