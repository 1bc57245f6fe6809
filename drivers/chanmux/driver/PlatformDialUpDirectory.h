// The dial-up directory on the platform: "\Windows\prv.dat" through the file
// API and the entries' keys under HKEY_CURRENT_USER "Comm\RasBook".
#pragma once

#include "DialUpDirectory.h"

namespace chanmux {

class PlatformDialUpDirectory final : public DialUpDirectory {
 public:
  std::optional<std::u16string> entryName(uint16_t index) override;
  bool hasPhoneBookEntry(std::u16string_view name) override;
  std::optional<std::vector<uint8_t>> deviceConfig(std::u16string_view name) override;
};

}  // namespace chanmux
