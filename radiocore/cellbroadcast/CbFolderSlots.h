// The library-wide cell-broadcast folder's content: the newest complete
// message of each channel 0-999 and the messages whose pages are still
// arriving. One lock guards it all: pages arrive on the unsolicited-result
// thread while the user-interface thread reads.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CbMessage.h"
#include "Range.h"

class CbFolderSlots {
 public:
  static constexpr int kFirstChannel = 0;
  static constexpr int kLastChannel = 999;
  // 23.041's page parameter is four bits: 1 to 15 pages.
  static constexpr int kMaxPages = 15;
  // Messages of one channel assembled side by side; the oldest gives way.
  static constexpr size_t kMaxPendingPerChannel = 4;

  enum class PageOutcome { kStored, kCompleted, kBadChannel, kBadPage, kNoText };
  static const char* describe(PageOutcome outcome);

  // `time` is the arrival's local time as a FILETIME value. Pages of
  // different serial numbers on one channel are assembled apart; a page
  // parameter of 0/0 counts as a single page.
  PageOutcome addPage(int serial, int channel, int language, int page, int pages, const std::u16string& text,
                      long long time);

  void setAvailable(bool available);
  bool isAvailable() const;
  // Complete messages, 0 while unavailable.
  int size() const;
  // A copy of the channel's complete message; none while unavailable.
  std::optional<GSM::CbMessage> get(int channel) const;

  // Keeps the channels in the ranges, and of those only the complete messages
  // whose language (15: none) is in the language ranges; no channel ranges
  // clears everything.
  void applySubscription(const std::vector<Utilities::Range>& channels, const std::vector<Utilities::Range>& languages);

 private:
  struct Slot {
    int channel;
    std::unique_ptr<GSM::CbMessage> complete;
    std::vector<GSM::CbMessage> pending;  // distinct serial numbers, oldest first
  };

  Slot& slotFor(int channel);
  void store(Slot& slot, const GSM::CbMessage& message);

  mutable std::mutex lock_;
  bool available_ = false;
  std::vector<Slot> slots_;
};
