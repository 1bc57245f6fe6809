#include "AttachHistory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "AttachImpl.h"
#include "EventReceiver.h"
#include "TempDevice.h"
#include "win32/user.h"
#include "hdk/Clock.h"
#include "hdk/Device.h"
#include "hdk/HandheldSettings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 264-byte header: the text in UTF-16 padded with zeros to 260 bytes, then
// the count.
Bytes header(uint32_t count, const std::u16string& text = u"B V1.0 (c) Quarnel Ltd") {
  Bytes out(264, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<uint8_t>(text[i]);
    out[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  for (int i = 0; i < 4; ++i) out[260 + i] = static_cast<uint8_t>(count >> (8 * i));
  return out;
}

void append(Bytes& out, std::initializer_list<uint16_t> time) {
  for (uint16_t field : time) {
    out.push_back(static_cast<uint8_t>(field));
    out.push_back(static_cast<uint8_t>(field >> 8));
  }
}

struct Recorder : GSM::AttachHistory {
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void eventHistoryUpdated() override { record("history"); }
  void eventAttachUpdated(int i) override { record("updated " + std::to_string(i)); }
  void eventNewAttach(int i) override { record("new " + std::to_string(i)); }
  void record(std::string event) {
    events.push_back(std::move(event));
    threads.push_back(std::this_thread::get_id());
  }
};

class AttachHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(logPath().parent_path());
    GSM::AttachHistory::detach();
    history.reset();
    history.events.clear();
  }
  std::filesystem::path logPath() { return hdk::objectStoreRoot() / "Windows" / "GPRSLog.log"; }
  Bytes logBytes() {
    std::ifstream in(logPath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void writeLog(const Bytes& bytes) {
    std::ofstream out(logPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // 2026-01-01 00:00 (a Thursday) on the hand-stepped clock.
  hdk::testing::TempDevice device{hdk::testing::ClockMode::Manual};
  Recorder history;
};

TEST_F(AttachHistoryTest, ASessionIsLoggedWithItsTimesAndKind) {
  GSM::AttachHistory::attach(true);
  hdk::clock::advance(3723000);  // 1 h 2 min 3 s
  GSM::AttachHistory::detach();

  Bytes expected = header(1);
  append(expected, {2026, 1, 4, 1, 0, 0, 0, 0});
  expected.push_back(0);
  append(expected, {2026, 1, 4, 1, 1, 2, 3, 0});
  expected.push_back(1);
  EXPECT_EQ(logBytes(), expected);

  GSM::Attach* entry = history.get(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::u16string(entry->getAttachTime()), u"1/1/2026, 12:00 AM");
  EXPECT_EQ(std::u16string(entry->getDetachTime()), u"1/1/2026, 1:02 AM");
  EXPECT_EQ(std::u16string(entry->getDuration()), u"1:02:03");
  EXPECT_EQ(entry->getDurationSeconds(), 3723);
  EXPECT_TRUE(entry->isGprsSession());
  EXPECT_EQ(history.get(1), nullptr);
  EXPECT_EQ(history.get(-1), nullptr);
  EXPECT_EQ(history.events, (std::vector<std::string>{"new 0", "updated 0"}));
}

TEST_F(AttachHistoryTest, TextsFollowTheHandheldsLocale) {
  ASSERT_TRUE(hdk::settings::setLocale(0x0407));  // German (Germany)
  GSM::AttachHistory::attach(true);
  hdk::clock::advance(13 * 3600000 + 3723000);  // 14 h 2 min 3 s
  GSM::AttachHistory::detach();
  GSM::Attach* entry = history.get(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::u16string(entry->getAttachTime()), u"01.01.2026, 00:00");
  EXPECT_EQ(std::u16string(entry->getDetachTime()), u"01.01.2026, 14:02");
  EXPECT_EQ(std::u16string(entry->getDuration()), u"14:02:03");
}

TEST_F(AttachHistoryTest, OpeningASessionWhileOneIsOpenClosesItFirst) {
  GSM::AttachHistory::attach(false);
  EXPECT_EQ(std::u16string(history.get(0)->getDuration()), u"---");
  hdk::clock::advance(60000);
  GSM::AttachHistory::attach(true);
  EXPECT_EQ(history.size(), 2);
  EXPECT_EQ(std::u16string(history.get(0)->getDuration()), u"0:01:00");
  EXPECT_FALSE(history.get(0)->isGprsSession());
  EXPECT_EQ(history.events, (std::vector<std::string>{"new 0", "updated 0", "new 1"}));

  // Saved while open: the entry is open (1) with no detach time.
  Bytes log = logBytes();
  ASSERT_EQ(log.size(), 264u + 2 * 34);
  EXPECT_EQ(log[264 + 34 + 16], 1);
  EXPECT_EQ(Bytes(log.begin() + 264 + 34 + 17, log.begin() + 264 + 34 + 33), Bytes(16, 0));
}

TEST_F(AttachHistoryTest, The251stSessionPushesOutTheOldest) {
  for (int i = 0; i < 250; ++i) {
    GSM::AttachHistory::attach(i % 2 == 0);
    hdk::clock::advance(1000);
  }
  GSM::AttachHistory::detach();
  history.events.clear();
  GSM::AttachHistory::attach(true);
  EXPECT_EQ(history.size(), 250);
  EXPECT_FALSE(history.get(0)->isGprsSession()) << "the first (GPRS) session went";
  EXPECT_EQ(history.events, (std::vector<std::string>{"history"}));
  EXPECT_EQ(logBytes().size(), 264u + 250 * 34);
}

TEST_F(AttachHistoryTest, LoadTakesWholeRecordsAfterTheExactHeader) {
  Bytes log = header(7);  // the count is not what is read
  append(log, {2025, 6, 1, 2, 10, 0, 0, 0});
  log.push_back(0);
  append(log, {2025, 6, 1, 2, 10, 30, 15, 0});
  log.push_back(0);
  append(log, {2025, 6, 1, 2, 11, 0, 0, 0});
  log.push_back(1);  // still open when saved
  append(log, {0, 0, 0, 0, 0, 0, 0, 0});
  log.push_back(1);
  log.insert(log.end(), 20, 0xAB);  // a record cut short
  writeLog(log);
  GSM::AttachHistory::load();
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(std::u16string(history.get(0)->getDuration()), u"0:30:15");
  EXPECT_FALSE(history.get(0)->isGprsSession());
  EXPECT_EQ(std::u16string(history.get(1)->getDuration()), u"---");
  EXPECT_TRUE(history.get(1)->isGprsSession());

  history.reset();
  Bytes other = header(1, u"B V1.0 (c) Quarnel Ltc");
  append(other, {2025, 6, 1, 2, 10, 0, 0, 0});
  other.insert(other.end(), 18, 0);
  writeLog(other);
  GSM::AttachHistory::load();
  EXPECT_EQ(history.size(), 0);
}

TEST_F(AttachHistoryTest, ResetEmptiesTheLog) {
  GSM::AttachHistory::attach(true);
  history.events.clear();
  EXPECT_TRUE(history.reset().isOk());
  EXPECT_EQ(history.size(), 0);
  EXPECT_FALSE(GSM::AttachHistory::isSessionOpen());
  EXPECT_EQ(logBytes(), header(0));
  EXPECT_EQ(history.events, (std::vector<std::string>{"history"}));
}

// The driver's thread opens and closes a session; the handlers (windows of
// the modules) hear of it on the receiver window's thread, in order.
TEST_F(AttachHistoryTest, HandlersHearOfASessionOnTheUserInterfaceThread) {
  ASSERT_TRUE(EventReceiver::get().create().isOk());
  std::thread driver([] {
    GSM::AttachHistory::attach(true);
    GSM::AttachHistory::detach();
  });
  driver.join();
  EXPECT_TRUE(history.events.empty());
  // Both were posted before the driver's thread ended.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EventReceiver::get().destroy();
  EXPECT_EQ(history.events, (std::vector<std::string>{"new 0", "updated 0"}));
  for (std::thread::id thread : history.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

// The driver's thread starts and ends sessions while the user-interface
// thread ends them too (the device stops): every session is logged whole,
// and none is left open or closed twice.
TEST_F(AttachHistoryTest, SessionsStartedAndEndedOnTwoThreadsAtOnceAreLoggedWhole) {
  ASSERT_TRUE(EventReceiver::get().create().isOk());
  constexpr int kRounds = 40;
  std::latch go(2);
  std::thread driver([&] {
    go.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      GSM::AttachHistory::attach(true);
      GSM::AttachHistory::detach();
    }
  });
  go.arrive_and_wait();
  for (int i = 0; i < kRounds; ++i) {
    GSM::AttachHistory::attach(false);
    GSM::AttachHistory::detach();
  }
  driver.join();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EventReceiver::get().destroy();

  EXPECT_FALSE(GSM::AttachHistory::isSessionOpen());
  ASSERT_EQ(history.size(), 2 * kRounds);
  int gprs = 0;
  for (int i = 0; i < history.size(); ++i) {
    auto* entry = static_cast<GSM::AttachImpl*>(history.get(i));
    EXPECT_FALSE(entry->isOpen()) << i;
    gprs += entry->isGprsSession() ? 1 : 0;
  }
  EXPECT_EQ(gprs, kRounds);
  EXPECT_EQ(logBytes().size(), 264u + 2 * kRounds * GSM::AttachImpl::kRecordSize);
  int opened = 0, closed = 0;
  for (const std::string& event : history.events) {
    opened += event.rfind("new ", 0) == 0 ? 1 : 0;
    closed += event.rfind("updated ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(opened, 2 * kRounds);
  EXPECT_EQ(closed, 2 * kRounds);
}

}  // namespace
