#include "FlashSession.h"

#include <cstring>

#include "FlashCodes.h"
#include "JacketReset.h"
#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

constexpr BYTE kWakeUp = 'E', kReady = 'C';
constexpr BYTE kAck = 0x06, kEraseDone = 0x10;
constexpr BYTE kAccepted = 0x02, kEraseFailure = 0x0E, kWriteFailure = 0x0F;
constexpr BYTE kErase = 0x00, kEnd = 0x08;
constexpr BYTE kDownloadHeader[16] = {0x6A, 0xC0, 0x00, 0x12, 0x04, 0x02, 0x04, 0x09,
                                      0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
constexpr DWORD kCatchMs = 8192;
constexpr DWORD kAckMs = 5000;
constexpr DWORD kEraseMs = 100000;
constexpr DWORD kBlockReplyMs = 1000;
constexpr int kBlockAttempts = 10;
constexpr BYTE kNoChipType = 255;

BOOL Unexpected(BYTE reply) { return hdk::failWith(FLASH_E_UNEXPECTED + reply); }

}  // namespace

std::array<BYTE, kBlockFrame> BuildBlockFrame(const BYTE* bytes, DWORD count) {
  std::array<BYTE, kBlockFrame> frame;
  frame.fill(0xFF);
  frame[0] = 0x01;
  frame[1] = 0x00;
  if (count) std::memcpy(frame.data() + 2, bytes, count);
  uint32_t sum = 0;
  for (DWORD i = 2; i < 2 + kBlockData; i += 2) sum += frame[i] | frame[i + 1] << 8;
  frame[kBlockFrame - 2] = BYTE(sum);
  frame[kBlockFrame - 1] = BYTE(sum >> 8);
  return frame;
}

CFlashSession::~CFlashSession() { ClosePort(); }

BOOL CFlashSession::NotOpen() { return hdk::failWith(ERROR_INVALID_HANDLE); }

BOOL CFlashSession::OpenPort(LPCWSTR name) {
  if (!port_.OpenDevice(name)) return FALSE;
  DCB dcb{};
  if (!port_.GetState(&dcb)) return FALSE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fTXContinueOnXoff = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  if (!port_.SetState(&dcb)) return FALSE;
  open_ = true;
  return TRUE;
}

void CFlashSession::ClosePort() {
  port_.Close();
  open_ = false;
}

BOOL CFlashSession::EnterBootLoader(CatchProcedure procedure) {
  if (!open_) return NotOpen();
  if (!port_.SetBaudRate(28800) || !port_.EscapeFunction(CLRDTR)) return FALSE;
  Sleep(400);
  if (!port_.PurgeAndClear(PURGE_RXCLEAR)) return FALSE;
  if (!ResetJacket()) return FALSE;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= kCatchMs) {
    BYTE reply = 0;
    bool written = port_.WriteByte(kWakeUp);
    if (!port_.ReadByte(&reply) || !written) {
      if (!written && procedure == CatchProcedure::FirstByte) return FALSE;
      continue;
    }
    if (reply == kReady) return TRUE;
    if (procedure == CatchProcedure::SkipEchoes && reply == kWakeUp) continue;
    return Unexpected(reply);
  }
  return hdk::failWith(FLASH_E_NO_REPLY);
}

BOOL CFlashSession::SendPreloader(const BYTE* bytes, DWORD count) {
  if (!open_) return NotOpen();
  if (!bytes && count) return hdk::failWith(ERROR_INVALID_PARAMETER);
  Sleep(1000);
  if (!port_.PurgeAndClear(PURGE_RXCLEAR)) return FALSE;
  if (!port_.Write(kDownloadHeader, sizeof kDownloadHeader)) return FALSE;
  const BYTE length[4] = {BYTE(count >> 24), BYTE(count >> 16), BYTE(count >> 8), BYTE(count)};
  if (!port_.Write(length, sizeof length)) return FALSE;
  for (DWORD i = 0; i < count; ++i)
    if (!port_.WriteByte(bytes[i])) return FALSE;
  // The preloader speaks once DTR rises, at its own rate: the port takes that
  // rate first (after the download has left the UART), so the preloader's
  // first reply can never arrive while the port still listens at 28800.
  return port_.SetBaudRate(115200) && port_.EscapeFunction(SETDTR);
}

BOOL CFlashSession::ReadAck(BYTE* chipType) {
  if (!open_) return NotOpen();
  BYTE reply = 0;
  if (!port_.ReadByteWait(&reply, kAckMs)) return FALSE;
  if (reply != kAck) return Unexpected(reply);
  BYTE type = kNoChipType;
  if (!port_.ReadByte(&type)) type = kNoChipType;
  if (chipType) *chipType = type;
  return TRUE;
}

BOOL CFlashSession::Erase() {
  if (!open_) return NotOpen();
  Sleep(1000);
  if (!port_.PurgeAndClear(PURGE_TXCLEAR) || !port_.PurgeAndClear(PURGE_RXCLEAR)) return FALSE;
  if (!port_.WriteByte(kErase)) return FALSE;
  BYTE reply = 0;
  if (!port_.ReadByteWait(&reply, kEraseMs)) return FALSE;
  return reply == kEraseDone ? TRUE : Unexpected(reply);
}

BOOL CFlashSession::WriteBlock(const BYTE* bytes, DWORD count) {
  if (!open_) return NotOpen();
  if (count > kBlockData || (!bytes && count)) return hdk::failWith(ERROR_INVALID_PARAMETER);
  const auto frame = BuildBlockFrame(bytes, count);
  for (int attempt = 1;; ++attempt) {
    if (!port_.PurgeAndClear(PURGE_RXCLEAR)) return FALSE;
    if (!port_.Write(frame.data(), DWORD(frame.size()))) return FALSE;
    BYTE reply = 0;
    if (!port_.ReadByteWait(&reply, kBlockReplyMs)) return FALSE;
    switch (reply) {
      case kAccepted: return TRUE;
      case 0x03:
      case 0x04:
      case 0x05:
        if (attempt == kBlockAttempts) return hdk::failWith(FLASH_E_ATTEMPTS);
        Sleep(10);
        continue;
      case kEraseFailure: return hdk::failWith(FLASH_E_ERASE);
      case kWriteFailure: return hdk::failWith(FLASH_E_WRITE);
      default: return Unexpected(reply);
    }
  }
}

BOOL CFlashSession::Finish() {
  if (!open_) return NotOpen();
  if (!port_.WriteByte(kEnd)) return FALSE;
  Sleep(10000);
  return port_.PurgeAndClear(PURGE_RXCLEAR);
}

BOOL CFlashSession::WaitCancel(DWORD milliseconds) {
  switch (WaitForSingleObject(cancel_, milliseconds)) {
    case WAIT_TIMEOUT: return TRUE;
    case WAIT_OBJECT_0: return hdk::failWith(FLASH_E_CANCELLED);
    default:
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
  }
}
