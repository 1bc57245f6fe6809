// A fresh handheld with the preferences and both message boxes unloaded, and
// helpers to read the boxes' files and restart the library's message store.
#pragma once

#include <cstdint>
#include <string>

#include "MessageBoxes.h"
#include "PreferencesFixture.h"

class MessageStoreTest : public PreferencesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::u16string inboxPath();
  static std::u16string outboxPath();
  static Bytes readInbox() { return readFileBytes(inboxPath().c_str()); }
  static Bytes readOutbox() { return readFileBytes(outboxPath().c_str()); }
  // Closes both boxes; the next use opens their files again.
  static void reopenBoxes() { MessageBoxes::unload(); }

  // The first number of the message's first recipient; empty without one.
  static std::u16string firstNumber(GSM::Message& message);

  // A received message stored in the inbox through the box, with its id.
  static int32_t storeReceived(const char16_t* sender, const char16_t* text, GSM::Message::Status status,
                               const char16_t* date = u"2003-07-04, 09:05");
};
