// A call from the simulated network: the incoming-call window follows it and
// answers or rejects it at a tap.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

constexpr char kCaller[] = "+4930123456";

class IncomingCall : public ::testing::Test {
 protected:
  IncomingCall() : handheld(ChanmuxModem::unlockedSim(), WithVoiceModule()) {}

  // The program running and registered, then the network rings.
  void Ring() {
    handheld.start();
    ASSERT_TRUE(handheld.mainWindow()) << handheld.log();
    ASSERT_TRUE(waitUntil([&] {
      return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall(kCaller).has_value(); });
    }));
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Voice") != nullptr; }))
        << handheld.log();
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930123456") != nullptr; }));
  }

  static bool Gone() {
    return waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Voice") == nullptr; });
  }

  MainProgramFixture handheld;
};

TEST_F(IncomingCall, AnswerTakesTheCallAndBringsUpThePhoneWindowWithIt) {
  Ring();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "incoming-call.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"Answer")));
  EXPECT_TRUE(ModemHasCall(handheld, kCaller, hdk::sim::callstat::kActive)) << handheld.log();
  EXPECT_TRUE(Gone());
  // The phone window comes in its first start's simple view, whose end key
  // hangs up.
  ASSERT_TRUE(SimpleView());
  ASSERT_TRUE(TapSkinKeys(u"E"));
  EXPECT_TRUE(ModemHasNoCall(handheld));
}

TEST_F(IncomingCall, RejectEndsTheCall) {
  Ring();
  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"Reject")));
  EXPECT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
  EXPECT_TRUE(Gone());
  RECT toolbar{};
  EXPECT_FALSE(MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", &toolbar, WS_CHILD)) << "no phone window";
}

TEST_F(IncomingCall, TheWindowGoesWhenTheCallerHangsUp) {
  Ring();
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    for (const auto& call : modem.core().calls.sorted()) modem.remoteHangUp(call.index);
  });
  EXPECT_TRUE(Gone()) << handheld.log();
}

}  // namespace
