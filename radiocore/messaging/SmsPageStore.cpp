/*
 * Keeps the pending-page records as one byte block and works out each record's place from its
 * index. The block is read when get() first builds the store, and removeMessage() writes the
 * shortened block straight back. After unload() the next get() reads it again, so a reference must
 * not be kept across that call.
 */
#include "SmsPageStore.h"

#include <memory>
#include <new>

#include "LittleEndian.h"
#include "Preferences.h"

namespace {

std::unique_ptr<SmsPageStore>& pageStore() {
  static std::unique_ptr<SmsPageStore> store;
  return store;
}

}  // namespace

SmsPageStore& SmsPageStore::get() {
  std::unique_ptr<SmsPageStore>& store = pageStore();
  if (!store) store.reset(new SmsPageStore());
  return *store;
}

void SmsPageStore::unload() { pageStore().reset(); }

SmsPageStore::SmsPageStore() {
  const DWORD size = GSM::Preferences::getSizeOfPreferences(GSM::cPendingPages);
  const uint32_t count = size / kRecordSize;
  if (count == 0) return;
  std::vector<uint8_t> block(size);
  GSM::Preferences::getPreferences(GSM::cPendingPages, block.data());
  // Drops a partial record at the end: 80 bytes give 2 records, so 72 are kept.
  block.resize(count * kRecordSize);
  records_ = std::move(block);
}

int32_t SmsPageStore::getMessageId(uint32_t record) const {
  if (record >= getCount()) return 0;
  return static_cast<int32_t>(LittleEndian::get32(records_.data() + record * kRecordSize + kMessageIdOffset));
}

void SmsPageStore::removeMessage(int32_t messageId) {
  for (uint32_t record = 0; record < getCount(); ++record) {
    if (getMessageId(record) != messageId) continue;
    const auto first = records_.begin() + static_cast<std::ptrdiff_t>(record * kRecordSize);
    records_.erase(first, first + kRecordSize);
    // When the last record goes, the block is set with null and size 0.
    GSM::Preferences::setPreferences(GSM::cPendingPages, records_.empty() ? nullptr : records_.data(),
                                     static_cast<DWORD>(records_.size()));
    return;
  }
}
