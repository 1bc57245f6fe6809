// A call nobody answered: counted in the advanced view's missed calls and
// listed in the call history.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <vector>

#include "Folders.h"
#include "PhoneTestSupport.h"
#include "VoiceIds.h"
#include "hdk/CePath.h"
#include "hdk/Clock.h"
#include "hdk/Input.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

// Tools, Call History, from the phone view in front: the history's list,
// waited for with `entries` entries, or null.
HWND OpenCallHistory(int entries) {
  HWND history = nullptr;
  const bool shown = ChooseFromTools(2) && waitUntil([&] {
    history = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | LVS_REPORT);
    return history && SendMessageW(history, LVM_GETITEMCOUNT, 0, 0) == entries;
  });
  return shown ? history : nullptr;
}

TEST(CallHistory, AMissedCallIsCountedInTheAdvancedViewAndListedInTheHistory) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "advanced-idle.png")) << "see " << ACTUAL_DIR;
  std::optional<int> index;
  ASSERT_TRUE(waitUntil([&] {
    return (index = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); }))
        .has_value();
  }));
  // The phone view in front lists the ringing call itself.
  ASSERT_TRUE(CallRowsListed(1, false));
  EXPECT_FALSE(MainProgramFixture::findWindow(u"Dialog", u"Voice"));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  EXPECT_TRUE(showsText(u"1 missed call.")) << handheld.log();

  HWND phone = GetForegroundWindow();
  HWND history = OpenCallHistory(1);
  ASSERT_NE(history, nullptr);
  // The Date column shows the time of day of today's call: left out.
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  const auto dateLeft = list.left + SendMessageW(history, LVM_GETCOLUMNWIDTH, 0, 0) +
                        SendMessageW(history, LVM_GETCOLUMNWIDTH, 1, 0);
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "call-history.png",
                                       {RECT{static_cast<LONG>(dateLeft), list.top, list.right, list.bottom}}))
      << "see " << ACTUAL_DIR;
  // The caption OK goes back to the phone view, with its count.
  ASSERT_TRUE(GetForegroundWindow() == phone && tapTitleOk());
  EXPECT_TRUE(showsText(u"1 missed call."));
}

// The middle of the history's first row, below the column headings.
constexpr int kFirstHistoryRow = 30;

// A call from `number` that rings and ends unanswered once the phone shows
// it: its row in the call list in front, or the incoming-call window over
// another view. A call gone before the phone heard of it is missed by no one.
void MissedCall(MainProgramFixture& handheld, const char* number) {
  std::optional<int> index;
  ASSERT_TRUE(waitUntil([&] {
    return (index = handheld.modem()->withModem([&](hdk::sim::Modem& modem) { return modem.incomingCall(number); }))
        .has_value();
  }));
  ASSERT_TRUE(waitUntil([] {
    HWND calls = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | LVS_OWNERDRAWFIXED);
    return MainProgramFixture::findWindow(u"Button", u"Answer") != nullptr ||
           (calls && SendMessageW(calls, LVM_GETITEMCOUNT, 0, 0) == 1);
  })) << handheld.log();
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
}

// Counts the phone's requests for the modem's list of calls ("AT+CLCC"):
// with no call made or ended by the phone, the first one comes once the
// device has finished its start and may make calls.
std::shared_ptr<std::atomic<int>> CountCallListRequests(MainProgramFixture& handheld) {
  auto count = std::make_shared<std::atomic<int>>(0);
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) {
    hdk::sim::CommandTable& commands = modem.core().commands;
    const hdk::sim::CommandHandler list = *commands.find("+CLCC");
    commands.add("+CLCC", [list, count](hdk::sim::CommandContext& context) {
      ++*count;
      return list(context);
    });
  });
  return count;
}

TEST(CallHistory, TheInfoDialogCallsTheEntryItShowsAfterTheListChangedUnderIt) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  const auto listRequests = CountCallListRequests(handheld);
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  // The information takes whether it may call when it opens, and calls ring
  // and end while the device is still starting: on a loaded machine the
  // information would otherwise open before calling is possible.
  ASSERT_TRUE(waitUntil([&] { return *listRequests > 0; }));
  MissedCall(handheld, "+4930555");
  ASSERT_TRUE(showsText(u"1 missed call.")) << handheld.log();
  HWND history = OpenCallHistory(1);
  ASSERT_NE(history, nullptr);
  // A tap on the entry: its information.
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 80, list.top + kFirstHistoryRow));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Call History Info") != nullptr; }));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930555") != nullptr; }));
  // A newer call takes the top of the list while the information shows.
  MissedCall(handheld, "+4930666");
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(history, LVM_GETITEMCOUNT, 0, 0) == 2; })) << handheld.log();
  ASSERT_TRUE(waitUntil([] {
    HWND info = MainProgramFixture::findWindow(u"Dialog", u"Call History Info");
    return info && GetForegroundWindow() == info;
  }));
  // Call (the dialog's menu bar) dials the entry shown, not the one now at
  // its place in the list.
  ASSERT_TRUE(MainProgramFixture::tapMenuBar(12));
  EXPECT_TRUE(ModemHasCall(handheld, "+4930555", -1)) << handheld.log();
  EXPECT_TRUE(ModemCalls(handheld).size() == 1u);
}

// The bytes of one stored call: its contact holding the number alone,
// padded to a word, then the call's tail (identifier, state, a reserved
// word, duration, start time, roaming and incoming flags, presentation).
std::vector<unsigned char> CallRecord(uint32_t id, uint32_t state, const std::u16string& number, uint64_t start) {
  std::vector<unsigned char> out{0xE2};
  for (int i = 0; i < 7; ++i) out.insert(out.end(), {0, 0});
  out.insert(out.end(), {0x00, 0x00, 0xB0, 0x00});
  for (char16_t c : number) out.insert(out.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8)});
  out.insert(out.end(), {0, 0, 0xE1});
  out.resize((out.size() + 3) / 4 * 4);
  auto put = [&](uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  put(id, 4);
  put(state, 4);
  put(0, 4);
  put(61, 4);
  put(start, 8);
  put(0, 1);
  put(state == 11 || state == 12 ? 1 : 0, 1);
  put(0, 2);
  put(0, 4);
  return out;
}

// The history file holding whole `records`, the oldest first.
::testing::AssertionResult WriteHistory(const std::vector<std::vector<unsigned char>>& records) {
  std::vector<unsigned char> file{0, 0, 0, 0};
  for (const auto& record : records) file.insert(file.end(), record.begin(), record.end());
  hdk::ResolvedPath path;
  if (hdk::resolveCePath(GetFilePath(FILE_CALL_HISTORY), path) != 0u) return ::testing::AssertionFailure() << "no path";
  std::ofstream(path.host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
  return ::testing::AssertionSuccess();
}

bool PressKey(UINT key) { return hdk::input::key(key, true) && hdk::input::key(key, false); }

// The information's "ok" leaves the person in the history, on the entry the
// information showed last: Enter there opens that entry again.
TEST(CallHistory, OkOnTheInfoGoesBackToTheHistoryOnTheEntryShownLast) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  constexpr uint64_t kHour = 36000000000ull;
  const uint64_t now = hdk::clock::systemTime();
  ASSERT_TRUE(WriteHistory({CallRecord(1, 12, u"+4930111", now - 2 * kHour), CallRecord(2, 11, u"+4930222", now - kHour)}));
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  HWND phone = GetForegroundWindow();
  HWND history = OpenCallHistory(2);
  ASSERT_NE(history, nullptr) << handheld.log();
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 80, list.top + kFirstHistoryRow));
  HWND info = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    info = MainProgramFixture::findWindow(u"Dialog", u"Call History Info");
    return info && GetForegroundWindow() == info;
  }));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930222") != nullptr; }));
  // Down steps to the older entry.
  ASSERT_TRUE(PressKey(VK_DOWN));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930111") != nullptr; }));

  ASSERT_TRUE(tapTitleOk(info));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Call History Info") == nullptr; }));
  // The history in front, not the phone's keypad, with the older entry chosen.
  EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == phone; }));
  EXPECT_TRUE(IsWindow(history) && IsWindowVisible(history)) << handheld.log();
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(history, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 1; }));
  // Enter opens the entry chosen.
  ASSERT_TRUE(PressKey(VK_RETURN));
  EXPECT_TRUE(waitUntil([] {
    HWND shown = MainProgramFixture::findWindow(u"Dialog", u"Call History Info");
    return shown && GetForegroundWindow() == shown;
  })) << handheld.log();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930111") != nullptr; }));
}

TEST(CallHistory, ADamagedHistoryFileShowsTheCallsBeforeTheDamage) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  // Two whole records, the older first, and a third cut short.
  constexpr uint64_t kHour = 36000000000ull;
  const uint64_t now = hdk::clock::systemTime();
  std::vector<unsigned char> file{0, 0, 0, 0};
  for (const auto& record : {CallRecord(1, 12, u"+4930111", now - 3 * kHour), CallRecord(2, 11, u"+4930222", now - 2 * kHour)}) {
    file.insert(file.end(), record.begin(), record.end());
  }
  const auto cut = CallRecord(3, 13, u"+4930333", now - kHour);
  file.insert(file.end(), cut.begin(), cut.end() - 5);
  hdk::ResolvedPath path;
  ASSERT_EQ(hdk::resolveCePath(GetFilePath(FILE_CALL_HISTORY), path), 0u);
  std::ofstream(path.host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));

  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  HWND history = OpenCallHistory(2);
  ASSERT_NE(history, nullptr) << handheld.log();
  // The newest whole record heads the list.
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 80, list.top + kFirstHistoryRow));
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930222") != nullptr; }));
  EXPECT_EQ(SendMessageW(history, LVM_GETITEMCOUNT, 0, 0), 2);
}

}  // namespace
