// The conversation with the modem's boot ROM and preloader on its serial
// port. Each operation returns success and leaves the reason of a failure as
// the last error: the flashing codes, 0x2BAD0000 plus an unexpected reply, or
// the serial layer's own.
#pragma once

#include <array>

#include "SerialPort.h"
#include "win32/types.h"

inline constexpr DWORD kBlockData = 4096;
inline constexpr DWORD kBlockFrame = kBlockData + 4;
// 0x01, 0x00, the data padded with 0xFF, the 16-bit sum of its little-endian
// words, low byte first.
std::array<BYTE, kBlockFrame> BuildBlockFrame(const BYTE* bytes, DWORD count);

// How the boot ROM is caught after the reset.
enum class CatchProcedure {
  // The first byte back must be 'C'; anything else, an echo included, fails.
  FirstByte,
  // Echoed wake-up bytes and failed reads are passed over until 'C'.
  SkipEchoes,
};

class CFlashSession {
 public:
  explicit CFlashSession(HANDLE cancelEvent) : cancel_(cancelEvent) {}
  ~CFlashSession();

  BOOL OpenPort(LPCWSTR name);
  void ClosePort();
  BOOL EnterBootLoader(CatchProcedure procedure = CatchProcedure::FirstByte);
  BOOL SendPreloader(const BYTE* bytes, DWORD count);
  BOOL ReadAck(BYTE* chipType);
  BOOL Erase();
  BOOL WriteBlock(const BYTE* bytes, DWORD count);
  BOOL Finish();
  // Fails with the cancel code when the run's cancel event is set within the time.
  BOOL WaitCancel(DWORD milliseconds);

  CSerialPort& port() { return port_; }

 private:
  BOOL NotOpen();

  bool open_ = false;
  CSerialPort port_;
  HANDLE cancel_;
};
