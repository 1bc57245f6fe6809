/*
 * Gives each test empty in-memory stores and builds inbox messages for it. The stores are unloaded
 * after the base set-up and again before the base tear-down, so they are never open while the base
 * fixture changes the ground under them.
 */
#include "MessageStoreFixture.h"

#include <gtest/gtest.h>

#include "Folders.h"
#include "SmsPageStore.h"
#include "StringBuffer.h"

void MessageStoreTest::SetUp() {
  PreferencesTest::SetUp();
  MessageBoxes::unload();
  SmsPageStore::unload();
}

void MessageStoreTest::TearDown() {
  MessageBoxes::unload();
  SmsPageStore::unload();
  PreferencesTest::TearDown();
}

std::u16string MessageStoreTest::inboxPath() { return GetFilePath(FILE_INBOX); }
std::u16string MessageStoreTest::outboxPath() { return GetFilePath(FILE_OUTBOX); }

// A null sender leaves the message without a contact. The id comes from the inbox's own numbering
// and is returned even when the insert fails, as EXPECT_TRUE does not stop the test.
int32_t MessageStoreTest::storeReceived(const char16_t* sender, const char16_t* text, GSM::Message::Status status,
                                        const char16_t* date) {
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  GSM::Message message(inbox.getNextId());
  message.setStatus(status);
  message.setText(text);
  message.setDate(date);
  if (sender != nullptr) message.addContact(StringBuffer(sender));
  EXPECT_TRUE(inbox.insert(&message));
  return message.getId();
}

std::u16string MessageStoreTest::firstNumber(GSM::Message& message) {
  GSM::Contact* contact = message.getContacts()->get(0);
  if (contact == nullptr) return {};
  GSM::PhoneNumber* number = contact->getNumbers()->get(0);
  return number != nullptr && number->getNumber() != nullptr ? number->getNumber() : u"";
}
