/*
 * Assembles broadcast pages by channel and keeps one complete message for each. A valid page joins
 * the pending message it belongs to, and the page that fills the last gap moves that message into
 * the slot's complete place. Readers get copies made under the same lock; while the folder is
 * unavailable they see nothing, though arriving pages are still stored.
 */
#include "CbFolderSlots.h"

#include <algorithm>

#include "CscbLine.h"

namespace {

bool inRanges(const std::vector<Utilities::Range>& ranges, int value) {
  return std::any_of(ranges.begin(), ranges.end(), [value](const Utilities::Range& r) { return r.contains(value); });
}

}  // namespace

const char* CbFolderSlots::describe(PageOutcome outcome) {
  switch (outcome) {
    case PageOutcome::kStored: return "page stored";
    case PageOutcome::kCompleted: return "message complete";
    case PageOutcome::kBadChannel: return "cell broadcast page refused: channel outside 0-999";
    case PageOutcome::kBadPage: return "cell broadcast page refused: page number outside 1-15 or above the page count";
    case PageOutcome::kNoText: return "cell broadcast page refused: no text";
  }
  return "";
}

CbFolderSlots::PageOutcome CbFolderSlots::addPage(int serial, int channel, int language, int page, int pages,
                                                  const std::u16string& text, long long time) {
  if (channel < kFirstChannel || channel > kLastChannel) return PageOutcome::kBadChannel;
  if (page == 0 && pages == 0) page = pages = 1;
  if (pages < 1 || pages > kMaxPages || page < 1 || page > pages) return PageOutcome::kBadPage;
  if (text.empty()) return PageOutcome::kNoText;

  std::lock_guard<std::mutex> guard(lock_);
  // The reference holds only until the next slotFor() call, which may grow the vector and move the
  // slots; the lock must be held throughout.
  Slot& slot = slotFor(channel);
  if (pages == 1) {
    // A single page skips the pending list, so messages still being assembled on the channel stay
    // as they are.
    store(slot, GSM::CbMessage(serial, text, time, language));
    return PageOutcome::kCompleted;
  }
  auto same = std::find_if(slot.pending.begin(), slot.pending.end(), [&](const GSM::CbMessage& m) {
    // Both values must match: with serial 5 pending as 2 pages, a page of serial 5 announcing 3
    // pages starts a message of its own.
    return m.uniqueId() == serial && m.pageCount() == pages;
  });
  if (same == slot.pending.end()) {
    // Another message (or an update with a new serial) starts beside the
    // ones in progress, so the texts of two messages never mix.
    if (slot.pending.size() >= kMaxPendingPerChannel) slot.pending.erase(slot.pending.begin());
    slot.pending.emplace_back(serial, pages, time, language);
    same = slot.pending.end() - 1;
  }
  // A repeated page is ignored by setPart(), so it too ends as kStored.
  same->setPart(page, text);
  if (!same->complete()) return PageOutcome::kStored;
  // Copied before the erase, which destroys the element that `same` points to.
  GSM::CbMessage done = *same;
  slot.pending.erase(same);
  store(slot, done);
  return PageOutcome::kCompleted;
}

CbFolderSlots::Slot& CbFolderSlots::slotFor(int channel) {
  for (Slot& slot : slots_) {
    if (slot.channel == channel) return slot;
  }
  slots_.push_back(Slot{channel, nullptr, {}});
  return slots_.back();
}

void CbFolderSlots::store(Slot& slot, const GSM::CbMessage& message) {
  if (!slot.complete) {
    slot.complete = std::make_unique<GSM::CbMessage>(message);
  } else {
    slot.complete->update(message);
  }
}

void CbFolderSlots::setAvailable(bool available) {
  std::lock_guard<std::mutex> guard(lock_);
  available_ = available;
}

bool CbFolderSlots::isAvailable() const {
  std::lock_guard<std::mutex> guard(lock_);
  return available_;
}

int CbFolderSlots::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!available_) return 0;
  // Slots that hold only pending pages are not counted.
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.complete != nullptr; }));
}

std::optional<GSM::CbMessage> CbFolderSlots::get(int channel) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!available_) return std::nullopt;
  for (const Slot& slot : slots_) {
    if (slot.channel == channel && slot.complete) return *slot.complete;
  }
  return std::nullopt;
}

void CbFolderSlots::applySubscription(const std::vector<Utilities::Range>& channels,
                                      const std::vector<Utilities::Range>& languages) {
  std::lock_guard<std::mutex> guard(lock_);
  std::erase_if(slots_, [&](const Slot& slot) {
    if (!inRanges(channels, slot.channel)) return true;
    // Only a complete message is tested for language; a slot with nothing but pending pages stays
    // if its channel does. With languages 0-3, a complete message of language 5 goes and one of 15
    // stays. Removing a slot also drops its pending pages.
    return slot.complete && slot.complete->language() != CscbLine::kNoLanguage &&
           !inRanges(languages, slot.complete->language());
  });
  if (slots_.empty()) slots_.shrink_to_fit();
}
