#include <gtest/gtest.h>

#include "MultiplexerFixture.h"
#include "Resynchronisation.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;

class FakeResyncPort : public ResyncPort {
 public:
  void closeParentPort() override { ++closes; }
  bool openParentPort() override { return opens++ >= failedOpens; }
  void raiseDtrAndRts() override {}
  std::optional<uint8_t> crashMarker() override { return marker; }
  uint8_t modemStatusRegister() override { return msr; }
  void setReadTotalConstant(uint32_t) override {}
  bool cardRemoved() override { return removed; }
  bool resumed() override { return resumedFlag; }
  void deviceBack() override { ++backs; }

  int closes = 0, opens = 0, failedOpens = 0, backs = 0;
  std::optional<uint8_t> marker = 0;
  uint8_t msr = 0x30;  // CTS and DSR
  bool removed = false;
  bool resumedFlag = false;
};

const std::string kFourFlags = "\xF9\xF9\xF9\xF9";

class ResynchronisationTest : public MultiplexerFixture {
 protected:
  ResynchronisationTest() {
    start();
    environment.holdReadThread = true;
    head.setDeviceRemoved(true);
  }

  void run() { resync.ParentPortMonitor(); }

  FakeResyncPort port;
  std::unique_ptr<MuxSignal> insertion = environment.createSignal(true, false);
  Resynchronisation resync{head, modem, port, *insertion, environment, trace};
};

TEST_F(ResynchronisationTest, TheCrashMarkerIsReportedOnceAndDropsTheDialUpCall) {
  com->selectChannel(Channel::GprsData);
  port.marker = 0xAA;
  run();
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::CrashRestart);
  EXPECT_EQ(com->currentDlci(), 17);
  EXPECT_EQ(com->takeEvents(), EV_RLSD);
  EXPECT_FALSE(head.channelsEstablished());
  EXPECT_FALSE(head.deviceRemoved());
  EXPECT_EQ(port.backs, 1);
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{});  // decided without asking the modem
  // The mark stays until the modem is reset; the next resume does not report it again.
  modem.rawAnswers[kFourFlags] = bytes({0xF9, 0xF9, 0xF9, 0xF9});
  run();
  EXPECT_EQ(head.criticalErrors().pending(), 0u);
  // Once read clear (the modem was reset), a new crash is reported again.
  port.marker = 0;
  run();
  port.marker = 0xAA;
  run();
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::CrashRestart);
}

TEST_F(ResynchronisationTest, AModemStillFramingKeepsItsChannelsOnlyAfterAResume) {
  modem.rawAnswers[kFourFlags] = bytes({0xF9, 0xF9, 0xF9, 0xF9});
  port.resumedFlag = true;
  run();
  EXPECT_TRUE(head.multiplexerMode());
  EXPECT_TRUE(head.channelsEstablished());
  EXPECT_EQ(head.criticalErrors().pending(), 0u);

  port.resumedFlag = false;
  run();
  EXPECT_TRUE(head.multiplexerMode());
  EXPECT_FALSE(head.channelsEstablished());
}

// The same outcome whether the answer comes whole or in pieces, as a busy
// line delivers it.
TEST_F(ResynchronisationTest, TheAnswerToAtTellsTheOutcome) {
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    bool multiplexerMode;
    bool channelsEstablished;
    std::optional<CriticalErrorCode> code;
  };
  const Case cases[] = {
      {"command mode", text("\r\nOK\r\n"), false, false, std::nullopt},
      {"echo and OK", text("AT\r\r\nOK\r\n"), false, false, std::nullopt},
      {"flags", bytes({0xF9}), true, true, std::nullopt},
      {"silent", {}, true, true, CriticalErrorCode::DeviceBack},
      {"garbage", text("x\x13O"), true, false, CriticalErrorCode::NoAtAnswer},
      {"crash announcement", bytes({0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1}), true, false, CriticalErrorCode::CrashRestart},
  };
  for (const size_t piece : {SIZE_MAX, size_t{1}, size_t{3}}) {
    modem.readAtMost = piece;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " read " + std::to_string(piece) + " at a time");
      modem.rawAnswers["AT\r"] = c.answer;
      run();
      EXPECT_EQ(modem.writes[modem.writes.size() - 1], text("AT\r"));
      EXPECT_EQ(head.multiplexerMode(), c.multiplexerMode);
      EXPECT_EQ(head.channelsEstablished(), c.channelsEstablished);
      EXPECT_EQ(head.criticalErrors().query(0), c.code);
      EXPECT_FALSE(modem.hasPending());
    }
  }
}

TEST_F(ResynchronisationTest, ACrashAnnouncementSplitAcrossReadsIsFound) {
  modem.rawAnswers[kFourFlags] = bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1, 0xF9});
  modem.readAtMost = 2;
  run();
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::CrashRestart);
  EXPECT_FALSE(head.channelsEstablished());
}

TEST_F(ResynchronisationTest, ARingWakeDeliversEveryFrameAndReportsTheRing) {
  port.msr = 0x70;  // RI
  port.resumedFlag = true;
  modem.rawAnswers[kFourFlags] =
      concat({bytes({0xF9, 0x05, 0xEF, 0x11, 0x0D, 0x0A, 0x52, 0x49, 0x4E, 0x47, 0x0D, 0x0A, 0x4A, 0xF9}),
              modemData(1, text("\r\n+CLIP: \"5551234\",129\r\n"))});
  run();
  EXPECT_EQ(hdx1->takeEvents(), EV_RING);
  EXPECT_EQ(readAll(*hdx1), text("\r\nRING\r\n\r\n+CLIP: \"5551234\",129\r\n"));
  EXPECT_TRUE(head.channelsEstablished());
}

// A read in flight when the handheld went to sleep took the first octets of
// the ring's frame: what is left of its text still reaches the unsolicited
// channel, and the frames after it are decoded.
TEST_F(ResynchronisationTest, ARingFrameWithoutItsHeadStillBringsItsText) {
  port.msr = 0x70;  // RI
  port.resumedFlag = true;
  const auto frame = bytes({0xF9, 0x05, 0xEF, 0x11, 0x0D, 0x0A, 0x52, 0x49, 0x4E, 0x47, 0x0D, 0x0A, 0x4A, 0xF9});
  const std::string clip = "\r\n+CLIP: \"5551234\",129\r\n";
  for (const size_t cut : {1u, 2u, 4u, 6u}) {
    SCOPED_TRACE("first " + std::to_string(cut) + " octets taken");
    const std::vector<uint8_t> rest(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end());
    modem.rawAnswers[kFourFlags] = concat({rest, modemData(1, text(clip.c_str()))});
    run();
    EXPECT_EQ(hdx1->takeEvents(), EV_RING);
    // Six octets go before "\r\nRING": only a deeper cut takes some of the text.
    const std::string ring = std::string("\r\nRING\r\n").substr(cut > 4 ? cut - 4 : 0);
    EXPECT_EQ(readAll(*hdx1), text((ring + clip).c_str()));
  }
}

TEST_F(ResynchronisationTest, ThreeFailedReopeningsReportTheTimeOut) {
  port.failedOpens = 3;
  const uint32_t before = environment.now;
  run();
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::ReinitTimeout);
  EXPECT_EQ(environment.now - before, 60000u);
  EXPECT_TRUE(head.deviceRemoved());
  EXPECT_EQ(port.backs, 0);
}

TEST_F(ResynchronisationTest, APowerDownDuringASilentResynchronisationLeavesTheDeviceRemoved) {
  modem.rawAnswers[kFourFlags] = {};
  head.setPowerDownSeen(true);  // as if COM_PowerDown ran meanwhile
  // ParentPortMonitor clears the flag at its start; the suspend comes during the wait.
  struct PowerDownOnFlags : FakeResyncPort {
    MPXHead* head = nullptr;
    void setReadTotalConstant(uint32_t ms) override {
      if (ms == 200) head->setPowerDownSeen(true);
    }
  } suspending;
  suspending.head = &head;
  Resynchronisation resyncWithSuspend{head, modem, suspending, *insertion, environment, trace};
  const uint32_t before = environment.now;
  resyncWithSuspend.ParentPortMonitor();
  EXPECT_TRUE(head.deviceRemoved());
  EXPECT_EQ(suspending.backs, 0);
  EXPECT_EQ(environment.now - before, 50u + 6000u);
  EXPECT_EQ(head.criticalErrors().pending(), 0u);
}

}  // namespace
}  // namespace chanmux
