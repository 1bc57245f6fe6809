#include "SmsPageStore.h"

#include <gtest/gtest.h>

#include "Preferences.h"
#include "PreferencesFixture.h"

namespace {

using GSM::Preferences;

// Key, padding, message id and time as block 11 holds them.
Bytes record(uint8_t keyByte, int32_t messageId, uint64_t time) {
  FileImage image;
  image.raw(Bytes(23, keyByte)).raw(Bytes{0});
  image.number(static_cast<uint32_t>(messageId));
  image.number(static_cast<uint32_t>(time)).number(static_cast<uint32_t>(time >> 32));
  return image.bytes();
}

Bytes blockEleven() {
  Bytes block(Preferences::getSizeOfPreferences(GSM::cPendingPages));
  Preferences::getPreferences(GSM::cPendingPages, block.data());
  return block;
}

using SmsPageStoreTest = PreferencesTest;

TEST_F(SmsPageStoreTest, RemovalsReachBlockElevenAndSurviveARestart) {
  Preferences::loadFile();
  const Bytes first = record(0x11, 100, 0x0102030405060708ull);
  const Bytes second = record(0x22, -5, 0x1112131415161718ull);
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  ASSERT_EQ(both.size(), 72u);
  Preferences::setPreferences(GSM::cPendingPages, both.data(), 72);
  ASSERT_TRUE(Preferences::endEdit().isOk());

  restartLibrary();
  SmsPageStore& store = SmsPageStore::get();
  ASSERT_EQ(store.getCount(), 2u);
  EXPECT_EQ(store.getMessageId(1), -5);
  store.removeMessage(-5);
  store.removeMessage(12345);
  EXPECT_EQ(store.getCount(), 1u);
  EXPECT_EQ(blockEleven(), first);
  ASSERT_TRUE(Preferences::endEdit().isOk());

  restartLibrary();
  EXPECT_EQ(blockEleven(), first);
  SmsPageStore::get().removeMessage(100);
  ASSERT_TRUE(Preferences::endEdit().isOk());

  // The emptied store stays empty.
  restartLibrary();
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cPendingPages), 0u);
  EXPECT_EQ(SmsPageStore::get().getCount(), 0u);
}

TEST_F(SmsPageStoreTest, BytesBeyondTheLastWholeRecordAreNotRecords) {
  Bytes block = record(0x33, 7, 0);
  block.resize(50, 0xEE);
  Preferences::setPreferences(GSM::cPendingPages, block.data(), 50);
  EXPECT_EQ(SmsPageStore::get().getCount(), 1u);
  EXPECT_EQ(SmsPageStore::get().getMessageId(0), 7);
}

}  // namespace
