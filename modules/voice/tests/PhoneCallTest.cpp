// The phone window of the built voice module in the running main program,
// against the GSM library, the multiplexer driver and the simulated modem.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "hdk/SoundLog.h"
#include "modem/Modem.h"
#include "win32/sound.h"

namespace {

using shelltest::MainProgramFixture;
using namespace voicetest;

TEST(PhoneCall, ANumberTypedAndSentIsDialledAndHungUpFromTheToolbar) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(MainProgramFixture::type(u"5551234"));
  ASSERT_TRUE(CallListShown());
  ASSERT_TRUE(InputPanelUp());
  ASSERT_TRUE(TapToolbarButton(0));
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", -1)) << handheld.log();
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteAnswer(); });
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", hdk::sim::callstat::kActive));
  // The number typed has given way to the call's row.
  ASSERT_TRUE(CallRowsListed(1));
  ASSERT_TRUE(TapToolbarButton(1));
  EXPECT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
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
