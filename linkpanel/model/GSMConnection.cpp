/*
 * Edits the dialling fields of a GSM connection's phone-book entry and stores them. Setters change
 * only `entry_` in memory until Save writes it. Nothing is kept in "HDDevCfg" or the index file,
 * so Rename moves only the marker and, in Connection Manager mode, the registration.
 */
#include "GSMConnection.h"
#include "win32/errors.h"

#include <algorithm>
#include <string>

#include "ConnMgrRegistry.h"
#include "EntryKey.h"
#include "hdk/Text.h"

namespace linkpanel {
namespace {

// Clearing the whole field and copying at most N - 1 units keeps a terminator at the end and
// leaves no tail of a longer old text.
template <size_t N>
void copyField(WCHAR (&field)[N], const std::u16string& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  text.copy(field, N - 1);
}

}  // namespace

GSMConnection::GSMConnection(ConnectionList* owner, std::u16string name, const RASENTRY& entry,
                             const ModemConfigBlock& modemConfig)
    : Connection(owner, std::move(name), entry, modemConfig) {}

std::u16string GSMConnection::GetCountryCode() const {
  return entry_.dwCountryCode == 0 ? std::u16string() : hdk::fromUtf8(std::to_string(entry_.dwCountryCode));
}

void GSMConnection::SetCountryCode(DWORD code) { entry_.dwCountryCode = code; }

void GSMConnection::SetCountryCode(const std::u16string& code) {
  DWORD value = 0;
  for (char16_t c : code) {
    // The limit is tested before multiplying, so `value` cannot overflow. "49" gives 4, then 49;
    // "+49" gives 0, and so does "1234567890", whose first nine digits already exceed the limit.
    if (c < u'0' || c > u'9' || value > 99999999u) {
      value = 0;
      break;
    }
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  entry_.dwCountryCode = value;
}

std::u16string GSMConnection::GetAreaCode() const { return entry_.szAreaCode; }
void GSMConnection::SetAreaCode(const std::u16string& code) { copyField(entry_.szAreaCode, code); }
std::u16string GSMConnection::GetPhoneNumber() const { return entry_.szLocalPhoneNumber; }
void GSMConnection::SetPhoneNumber(const std::u16string& number) { copyField(entry_.szLocalPhoneNumber, number); }

bool GSMConnection::Save() {
  const bool saved = writeRasEntry() == ERROR_SUCCESS;
  // The marker follows a successful write, as LoadEntry accepts only marked entries.
  if (saved) writeEntryMarker(name_);
  return saved;
}

bool GSMConnection::Rename(const std::u16string& newName) {
  if (RasValidateEntryName(nullptr, newName.c_str()) != ERROR_SUCCESS) return false;
  bool ok = true;
  if (connMgrMode()) ok = unregisterConnection(name_);
  // Runs even if unregistering failed, but either failure stops the rename itself.
  ok = deleteEntryValues(name_, false) && ok;
  if (!ok || !renameRasEntry(newName)) return false;
  if (connMgrMode()) ok = registerConnection(name_);
  return writeEntryMarker(name_) && ok;
}

}  // namespace linkpanel
