// Where a GPRS dial finds its entry: "\Windows\prv.dat", the platform's
// dial-up phone book and the entry's "HDDevCfg" value under HKEY_CURRENT_USER
// "Comm\RasBook\<name>". The driver reads them through the files, RAS and
// registry platform; the write path only sees this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chanmux {

class DialUpDirectory {
 public:
  virtual ~DialUpDirectory() = default;
  // The name of the entry with this index in prv.dat (see findEntryName).
  virtual std::optional<std::u16string> entryName(uint16_t index) = 0;
  // Whether the dial-up phone book has the entry.
  virtual bool hasPhoneBookEntry(std::u16string_view name) = 0;
  // The entry's raw "HDDevCfg" value.
  virtual std::optional<std::vector<uint8_t>> deviceConfig(std::u16string_view name) = 0;
};

}  // namespace chanmux
