// The phone window of the built voice module in the running main program,
// against the GSM library, the multiplexer driver and the simulated modem.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "ScriptedMessageBoxes.h"
#include "hdk/SoundLog.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"
#include "win32/sound.h"

namespace {

using shelltest::MainProgramFixture;
using namespace voicetest;

TEST(PhoneCall, ANumberTypedAndSentIsDialledAndHungUpFromTheToolbar) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  // The number typed has given way to the call's row.
  ASSERT_TRUE(CallRowsListed(1));
  ASSERT_TRUE(TapToolbarButton(1));
  EXPECT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
}

// Speed dial > Emergency asks before it dials: No dials nothing, Yes dials
// the emergency number.
TEST(PhoneCall, SpeedDialEmergencyAsksBeforeItDials) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  constexpr char16_t kQuestion[] = u"Do you really want to make an emergency call?";
  // The speed-dial menu: Emergency, Voicemail.
  ASSERT_TRUE(TapToolbarButton(2));
  ASSERT_TRUE(tapPopupItem(0, 2));
  ASSERT_TRUE(hdk::testing::answerMessageBox(kQuestion, u"No")) << handheld.log();
  ASSERT_TRUE(TapToolbarButton(2));
  ASSERT_TRUE(tapPopupItem(0, 2));
  ASSERT_TRUE(hdk::testing::answerMessageBox(kQuestion, u"Yes")) << handheld.log();
  ASSERT_TRUE(ModemHasCall(handheld, "112", -1)) << handheld.log();
  // The one call is the one asked for with Yes.
  EXPECT_EQ(ModemCalls(handheld).size(), 1u);
  EXPECT_EQ(handheld.logCount("Do you really want to make an emergency call?"), 2);
}

// The calls are hung up as soon as they show answered, before the phone has
// heard of the answer: the call list still goes back to the idle screen.
TEST(PhoneCall, TheRedialNumberOutlivesTheModulesEndAndIsDialledByRedial) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  ASSERT_TRUE(CallRowsListed(1));
  ASSERT_TRUE(TapToolbarButton(1));
  ASSERT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
  ASSERT_TRUE(IdleScreenShown());
  // The caption OK ends the module, which stores its record. A call coming
  // in loads it again, which reads the record back; answered, it brings the
  // phone window in the advanced view it was left in.
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(shelltest::waitUntil([] { return !MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD); }));
  ASSERT_TRUE(shelltest::waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930777").has_value(); });
  }));
  ASSERT_TRUE(shelltest::waitUntil([] { return MainProgramFixture::findWindow(u"Button", u"Answer") != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"Answer")));
  ASSERT_TRUE(ModemHasCall(handheld, "+4930777", hdk::sim::callstat::kActive)) << handheld.log();
  ASSERT_TRUE(CallRowsListed(1, false));
  ASSERT_TRUE(PhoneInFront());
  ASSERT_TRUE(TapToolbarButton(1));
  ASSERT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
  ASSERT_TRUE(IdleScreenShown());
  // Redial.
  ASSERT_TRUE(TapToolbarButton(3));
  EXPECT_TRUE(ModemHasCall(handheld, "5551234", -1)) << handheld.log();
}

TEST(PhoneCall, AVolumeStepIsHeardAtTheNewVolumeAndTheWaveVolumeComesBack) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  DWORD before = 0;
  ASSERT_EQ(waveOutGetVolume(nullptr, &before), MMSYSERR_NOERROR);
  hdk::sound::clearPlayedSounds();
  // The speaker volume goes from 60 to 70: the band of 61 to 80.
  ASSERT_TRUE(TapToolbarButton(5));
  std::vector<hdk::sound::PlayedSound> played;
  ASSERT_TRUE(shelltest::waitUntil([&] { return !(played = hdk::sound::playedSounds()).empty(); }));
  EXPECT_EQ(played.front().kind, hdk::sound::PlayedSound::Beep);
  EXPECT_EQ(played.front().volume, before == 0xCCCCCCCCu ? before : 0xCCCCCCCCu);
  DWORD after = 0;
  ASSERT_TRUE(shelltest::waitUntil([&] { return waveOutGetVolume(nullptr, &after) == MMSYSERR_NOERROR && after == before; }));
}

}  // namespace
