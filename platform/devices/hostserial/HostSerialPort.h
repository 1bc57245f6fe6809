// The platform's serial driver for real lines ("COM" prefix, library
// "hostserial.dll"): a Linux tty or pseudo-terminal named by the "Device" value
// of its driver key, served through the serial API over termios. Modem lines
// are driven where the line has them; a pseudo-terminal has none, and the
// calls that need them fail with ERROR_NOT_SUPPORTED rather than pretend.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "win32/serial.h"

namespace hdk::devices {

class HostSerialPort {
 public:
  explicit HostSerialPort(std::string path) : path_(std::move(path)) {}
  ~HostSerialPort();

  bool open();
  void close();

  DWORD read(void* buffer, DWORD count);
  DWORD write(const void* buffer, DWORD count);
  BOOL ioControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);

 private:
  bool applyState(const DCB& dcb);
  BOOL waitOnMask(BYTE* out, DWORD outSize, DWORD* returned);
  void wake();
  BOOL modemLines(unsigned long request, int bits);

  std::string path_;
  int fd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::mutex mutex_;
  DCB dcb_{};
  COMMTIMEOUTS timeouts_{};
  std::atomic<DWORD> mask_{0};
  std::atomic<unsigned> maskGeneration_{0};
};

}  // namespace hdk::devices
