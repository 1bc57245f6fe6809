// The library-wide cell-broadcast folder: pages from the unsolicited-result
// thread go in, the user-interface thread reads complete messages.
#pragma once

#include <optional>
#include <vector>

#include "CbFolderSlots.h"
#include "win32/types.h"

class CbFolderImpl {
 public:
  static CbFolderImpl* get();

  // Whether the page completed its message. 8-bit and UCS2 pages arrive as
  // hexadecimal digits and are stored decoded. A malformed page is refused
  // (and traced) without touching what is stored.
  bool addPage(int serialNumber, int channel, int codingScheme, int page, int pages, const WCHAR* text);

  void setAvailable(bool available) { slots_.setAvailable(available); }
  int size() const { return slots_.size(); }
  std::optional<GSM::CbMessage> getMessage(int channel) const { return slots_.get(channel); }
  void applySubscription(const std::vector<Utilities::Range>& channels, const std::vector<Utilities::Range>& languages) {
    slots_.applySubscription(channels, languages);
  }

 private:
  CbFolderSlots slots_;
};
