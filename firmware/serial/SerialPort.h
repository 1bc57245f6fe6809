// The small serial-port wrapper of the firmware tools: one device handle, the
// platform's serial calls, and the PIN gate of the multiplexer's dial-up port
// around an open by name.
#pragma once

#include "win32/serial.h"
#include "win32/types.h"

class CSerialPort {
 public:
  CSerialPort() = default;
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // "COM%d:" with the number.
  BOOL Open(int number);
  // A full device name ("HDX1:", a name from "Drivers\Active"), opened with the
  // multiplexer's PIN gate open.
  BOOL OpenDevice(LPCWSTR name);
  BOOL Close();
  bool IsClosed() const;

  BOOL SetBaudRate(DWORD rate);
  BOOL EscapeFunction(DWORD code);
  BOOL Purge(DWORD flags);
  BOOL ClearErrors();
  BOOL PurgeAndClear(DWORD flags);
  BOOL GetInQueue(DWORD* count);
  // One byte with the port's time-outs; none read fails with ERROR_HANDLE_EOF.
  BOOL ReadByte(BYTE* byte);
  // ReadByte again every 50 ms until a byte comes or more than `milliseconds` passed.
  BOOL ReadByteWait(BYTE* byte, DWORD milliseconds);
  BOOL WriteByte(BYTE byte);
  BOOL Write(const BYTE* bytes, DWORD count);
  BOOL GetState(DCB* settings);
  BOOL SetState(DCB* settings);

  // Text operations of the band-mode program.
  // Reads one line: CR and LF before its first other byte are skipped, the
  // next CR or LF ends it. `buffer` holds limit + 1 bytes.
  BOOL ReadLine(char* buffer, DWORD limit, DWORD* count);
  BOOL WriteText(const char* text);

  HANDLE handle() const { return handle_; }

 private:
  BOOL OpenName(LPCWSTR name);
  BOOL NotOpen() const;

  HANDLE handle_ = nullptr;
};
