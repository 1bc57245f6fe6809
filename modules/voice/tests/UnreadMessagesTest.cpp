// The advanced view's unread-messages list: "Clear List" clears every message
// it lists, and only a message dated after the clearing is listed again.
#include <gtest/gtest.h>

#include <thread>

#include "Folders.h"
#include "MessageBoxes.h"
#include "MessageContainer.h"
#include "PhoneTestSupport.h"
#include "SharedWindows.h"
#include "StringBuffer.h"
#include "hdk/Clock.h"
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
  ASSERT_TRUE(showsText(u"2 unread SMS messages.")) << handheld.log();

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
  EXPECT_TRUE(showsText(u"1 unread SMS message.")) << handheld.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"Static", u"2 unread SMS messages."), nullptr);
}

// The minute of a file time (100 ns units).
uint64_t MinuteOf(uint64_t time) { return time / 600000000ull; }

// Taps "Clear List", the last of `items` items of the unread-messages box
// whose caption reads `caption`, and waits until the box is emptied.
::testing::AssertionResult ClearUnreadList(const std::u16string& caption, int items) {
  RECT shown{}, dropped{};
  if (!MainProgramFixture::findWindow(u"Static", caption, &shown)) return ::testing::AssertionFailure() << "no caption";
  if (!MainProgramFixture::tapAt(shown.right + 6, (shown.top + shown.bottom) / 2) ||
      !waitUntil([&] { return MainProgramFixture::findWindow(u"ComboLBox", u"", &dropped) != nullptr; })) {
    return ::testing::AssertionFailure() << "the box did not open";
  }
  const int row = (dropped.bottom - dropped.top) / items;
  if (!MainProgramFixture::tapAt((dropped.left + dropped.right) / 2, dropped.bottom - row / 2) ||
      !waitUntil([] { return MainProgramFixture::findWindow(u"ComboLBox", u"") == nullptr; })) {
    return ::testing::AssertionFailure() << "the box stayed open";
  }
  return ::testing::AssertionSuccess();
}

// Two messages dated in the same minute, the first cleared before the second
// comes: the second is listed.
TEST(UnreadMessages, AMessageArrivingInTheMinuteOfTheClearingIsListed) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.cnmi[1] != 0; });
  }));
  // The handheld dates a message by the clock this test shares, to the
  // minute. The first comes as a minute begins: the clearing and the second
  // arrival, which the library takes some twenty seconds to list after the
  // first, fit in the rest of that minute.
  while (hdk::clock::systemTime() / 10000000ull % 60 >= 3) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const uint64_t minute = MinuteOf(hdk::clock::systemTime());
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4930111", "First"); });
  ASSERT_TRUE(showsText(u"1 unread SMS message.")) << handheld.log();
  ASSERT_TRUE(ClearUnreadList(u"1 unread SMS message.", 2));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4930222", "Second"); });
  uint64_t listedAt = 0;
  const bool listed = waitUntil([&] {
    HWND caption = MainProgramFixture::findWindow(u"Static", u"1 unread SMS message.");
    auto record = caption ? hdk::user::SharedWindows::find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(caption)))
                          : std::nullopt;
    HWND combo = record ? reinterpret_cast<HWND>(static_cast<uintptr_t>(record->parent)) : nullptr;
    // The second sender and "Clear List".
    if (!combo || !IsWindowEnabled(combo) || SendMessageW(combo, CB_GETCOUNT, 0, 0) != 2) return false;
    listedAt = hdk::clock::systemTime();
    return true;
  });
  ASSERT_TRUE(listed) << handheld.log();
  EXPECT_EQ(MinuteOf(listedAt), minute) << "the second message came in the next minute";
}

}  // namespace
