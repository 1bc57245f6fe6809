// The long messages whose pages are still arriving, kept in preference block
// 11 as 36-byte records: a 23-byte key, one byte of padding, the inbox id of
// the message being put together and a 64-bit time, little-endian. Key and
// time are carried unchanged.
#pragma once

#include <cstdint>
#include <vector>

class SmsPageStore {
 public:
  static constexpr uint32_t kRecordSize = 36;
  static constexpr uint32_t kMessageIdOffset = 24;

  // The library's store, read from block 11 at its first use.
  static SmsPageStore& get();
  // Forgets the store, as the library does when it unloads; its records are
  // already in block 11.
  static void unload();

  // Drops the first record of the message, once all its pages are in, and
  // puts the remaining records into block 11 at once, so that the next save
  // of the preferences keeps the removal.
  void removeMessage(int32_t messageId);

  uint32_t getCount() const { return static_cast<uint32_t>(records_.size() / kRecordSize); }
  int32_t getMessageId(uint32_t record) const;

 private:
  SmsPageStore();

  std::vector<uint8_t> records_;
};
