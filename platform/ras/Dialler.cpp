// The dial-up stack's dialler: an entry's number given to its modem's port
// with "ATD", the modem's final result and then its carrier deciding the
// outcome. Hanging up closes the port; drivers of dial-up ports end the call
// on the last close.
#include <cstring>
#include <memory>
#include <string>

#include "EntryName.h"
#include "EntryStore.h"
#include "hdk/RasLink.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/serial.h"
#include "win32/unimodem.h"

struct RasConnection {
  HANDLE port = INVALID_HANDLE_VALUE;
  bool connected = false;
};

namespace {

// Without a set-up timer in the entry's configuration, the modem driver's default.
constexpr DWORD kDefaultSetUpSeconds = 60;
constexpr DWORD kPollMs = 20;

std::u16string modemPort(const std::u16string& deviceName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"ExtModems\\" + deviceName).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  WCHAR port[32] = {};
  DWORD size = sizeof port - sizeof(WCHAR), type = 0;
  const LONG rc = RegQueryValueExW(key, u"Port", nullptr, &type, reinterpret_cast<BYTE*>(port), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::u16string(port) : std::u16string();
}

// The call set-up fail timer of the entry's modem configuration, which the
// entry carries either whole (with its header) or as the payload alone.
DWORD setUpSeconds(const std::vector<BYTE>& info) {
  size_t payload = 0;
  if (info.size() >= unimodem::kVarHeaderSize &&
      info[unimodem::kVarStringOffset] == unimodem::kVarHeaderSize && info[unimodem::kVarStringFormat] == 4)
    payload = unimodem::kVarHeaderSize;
  const size_t at = payload + unimodem::kCfgCallSetupFailTimer;
  if (info.size() < at + 4) return kDefaultSetUpSeconds;
  DWORD seconds = 0;
  std::memcpy(&seconds, info.data() + at, 4);
  return seconds ? seconds : kDefaultSetUpSeconds;
}

// The modem's final result to a command (V.250 result codes). Before a
// dial only OK and ERROR end the exchange: a NO CARRIER then is the end of
// an earlier call.
DWORD finalResult(const std::string& answer, bool dialling, bool& done) {
  done = true;
  if (!dialling) {
    if (answer.find("OK\r\n") != std::string::npos) return ERROR_SUCCESS;
    if (answer.find("ERROR") != std::string::npos) return ERROR_PORT_NOT_AVAILABLE;
    done = false;
    return ERROR_SUCCESS;
  }
  if (answer.find("CONNECT") != std::string::npos) return ERROR_SUCCESS;
  if (answer.find("BUSY") != std::string::npos) return ERROR_LINE_BUSY;
  if (answer.find("NO DIALTONE") != std::string::npos) return ERROR_NO_DIALTONE;
  if (answer.find("NO ANSWER") != std::string::npos) return ERROR_NO_ANSWER;
  if (answer.find("NO CARRIER") != std::string::npos) return ERROR_NO_CARRIER;
  if (answer.find("ERROR") != std::string::npos) return ERROR_NO_CARRIER;
  done = false;
  return ERROR_SUCCESS;
}

// Writes a command and reads until the modem's final result to it; `done`
// tells whether one came within `limitMs`.
DWORD exchange(HANDLE port, const std::string& command, bool dialling, DWORD limitMs, bool& done) {
  done = false;
  DWORD written = 0;
  if (!WriteFile(port, command.data(), static_cast<DWORD>(command.size()), &written, nullptr))
    return ERROR_PORT_NOT_AVAILABLE;
  std::string answer;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limitMs) {
    char buffer[128];
    DWORD got = 0;
    if (ReadFile(port, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      answer.append(buffer, got);
      const DWORD rc = finalResult(answer, dialling, done);
      if (done) return rc;
    } else {
      Sleep(kPollMs);
    }
  }
  return ERROR_NO_ANSWER;
}

// After CONNECT the line is the session's only once the modem raises the
// carrier: a multiplexed port moves to its data channel on that signal, so
// what is written before it would reach the modem's command channel. A port
// that cannot tell its modem lines is taken at the modem's word.
DWORD awaitCarrier(HANDLE port, DWORD limitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    DWORD status = 0;
    if (!GetCommModemStatus(port, &status) || (status & MS_RLSD_ON)) return ERROR_SUCCESS;
    if (GetTickCount() - start >= limitMs) return ERROR_NO_CARRIER;
    Sleep(kPollMs);
  }
}

}  // namespace

DWORD RasDial(LPVOID, LPCWSTR, LPRASDIALPARAMS params, DWORD, LPVOID notifier, LPHRASCONN connection) {
  if (!params || !connection || params->dwSize != sizeof(RASDIALPARAMS)) return ERROR_INVALID_PARAMETER;
  *connection = nullptr;
  if (notifier) return ERROR_INVALID_PARAMETER;  // only the synchronous dial
  size_t length = 0;
  while (length < RAS_MaxEntryName && params->szEntryName[length]) ++length;
  const std::u16string name(params->szEntryName, length);
  if (!hdk::ras::validEntryName(name)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  RASENTRY entry;
  std::vector<BYTE> info;
  if (DWORD rc = hdk::ras::readEntry(name, entry, info); rc != ERROR_SUCCESS) return rc;
  std::u16string number = params->szPhoneNumber[0] ? params->szPhoneNumber : entry.szLocalPhoneNumber;
  // Only dialable characters reach the modem: anything else would end the
  // dial command and start another.
  if (number.empty() || number.find_first_not_of(u"0123456789*#+,ABCDGPRSTW") != std::u16string::npos)
    return ERROR_NO_DIALTONE;
  const std::u16string portName = modemPort(entry.szDeviceName);
  if (portName.empty()) return ERROR_DEVICE_DOES_NOT_EXIST;

  auto call = std::make_unique<RasConnection>();
  call->port = CreateFileW(portName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (call->port == INVALID_HANDLE_VALUE) return ERROR_PORT_NOT_AVAILABLE;
  COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(call->port, &immediate);
  *connection = call.release();

  // As the modem driver does before it dials: the line is brought to a
  // known state with a command of its own, so that what an earlier call
  // left on it (its NO CARRIER) is read and dropped before this dial.
  PurgeComm((*connection)->port, PURGE_RXCLEAR);
  const DWORD limit = setUpSeconds(info) * 1000;
  bool done = false;
  if (exchange((*connection)->port, "AT\r", false, limit, done) != ERROR_SUCCESS || !done)
    return ERROR_PORT_NOT_AVAILABLE;
  DWORD rc = exchange((*connection)->port, "ATD" + hdk::toUtf8(number) + "\r", true, limit, done);
  if (!done) return ERROR_NO_ANSWER;
  if (rc == ERROR_SUCCESS) rc = awaitCarrier((*connection)->port, limit);
  (*connection)->connected = rc == ERROR_SUCCESS;
  return rc;
}

DWORD RasHangUp(HRASCONN connection) {
  if (!connection) return ERROR_INVALID_HANDLE;
  if (connection->port != INVALID_HANDLE_VALUE) CloseHandle(connection->port);
  delete connection;
  return ERROR_SUCCESS;
}

namespace hdk::ras {

HANDLE connectionPort(HRASCONN connection) {
  return connection && connection->connected ? connection->port : INVALID_HANDLE_VALUE;
}

}  // namespace hdk::ras
