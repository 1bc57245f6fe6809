// The advanced view's unread-messages list: "Clear List" clears every message
// it lists, and only a message dated after the clearing is listed again.
#include <gtest/gtest.h>

#include "Folders.h"
#include "MessageBoxes.h"
#include "MessageContainer.h"
#include "PhoneTestSupport.h"
#include "SharedWindows.h"
#include "StringBuffer.h"
#include "modem/Modem.h"
#include "win32/dialogs.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

// An unread message in the handheld's inbox file before the program starts.
// The handheld dates what it receives by its own clock to the minute, so two
// arrivals in a test would mostly share their date: stored ones can differ.
void StoreUnread(const char16_t* sender, const char16_t* text, const char16_t* date) {
  GSM::MessageContainer inbox(MessageBoxes::kInboxFirstId, MessageBoxes::kInboxLastId, GetFilePath(FILE_INBOX));
  GSM::Message message(inbox.getNextId());
  message.setStatus(GSM::Message::cUnread);
  message.setText(text);
  message.setDate(date);
  message.addContact(StringBuffer(sender));
  ASSERT_TRUE(inbox.insert(&message));
}

// The later message is stored first: the list puts each message above the
// ones before it, so its first item is the earlier one. Clearing must take
// the newest listed date, not the first item's.
TEST(UnreadMessages, ClearListClearsEveryListedMessageAndANewerArrivalIsListedAlone) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  StoreUnread(u"+4930111", u"Later", u"2021-03-14, 18:30");
  if (HasFatalFailure()) return;
  StoreUnread(u"+4930222", u"Earlier", u"2021-03-14, 09:15");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(ShowsText(u"2 unread SMS messages.")) << handheld.log();

  // The caption lies over the combo box up to its drop arrow.
  RECT caption{}, dropped{};
  ASSERT_NE(MainProgramFixture::findWindow(u"Static", u"2 unread SMS messages.", &caption), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(caption.right + 6, (caption.top + caption.bottom) / 2));
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"ComboLBox", u"", &dropped) != nullptr; }));
  // Two senders and "Clear List" below them.
  ASSERT_TRUE(MainProgramFixture::tapAt((dropped.left + dropped.right) / 2,
                                        dropped.top + (dropped.bottom - dropped.top) * 5 / 6));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"ComboLBox", u"") == nullptr; }));
  // Emptied and disabled; the caption keeps its count until the next fill.
  HWND captionWindow = MainProgramFixture::findWindow(u"Static", u"2 unread SMS messages.");
  ASSERT_NE(captionWindow, nullptr);
  const auto record = hdk::user::SharedWindows::find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(captionWindow)));
  ASSERT_TRUE(record.has_value());
  HWND combo = reinterpret_cast<HWND>(static_cast<uintptr_t>(record->parent));
  EXPECT_TRUE(waitUntil([&] { return !IsWindowEnabled(combo); }));
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);

  // A message arriving now is dated after both: it alone fills the list.
  ASSERT_TRUE(waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.cnmi[1] != 0; });
  }));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4930333", "Newest"); });
  EXPECT_TRUE(ShowsText(u"1 unread SMS message.")) << handheld.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"Static", u"2 unread SMS messages."), nullptr);
}

}  // namespace
