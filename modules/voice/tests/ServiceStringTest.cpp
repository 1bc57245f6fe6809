// Service strings typed into the advanced view go to the supplementary
// services and USSD, never out as a call.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "ScriptedMessageBoxes.h"
#include "modem/Modem.h"

namespace {

using shelltest::MainProgramFixture;
using namespace voicetest;

TEST(ServiceStrings, TheImeiCodeRunsAtItsHashAndAUssdRequestIsNeverDialled) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  // The code runs as soon as its last hash is typed.
  ASSERT_TRUE(MainProgramFixture::type(u"*#06#"));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your IMEI number:\n490154203237518", u"OK")) << handheld.log();

  ASSERT_TRUE(MainProgramFixture::type(u"*100#"));
  ASSERT_TRUE(CallListShown());
  ASSERT_TRUE(InputPanelUp());
  ASSERT_TRUE(TapToolbarButton(0));
  // The request went to the supplementary services: the number being typed
  // is gone, the idle screen is back and nothing was dialled.
  EXPECT_TRUE(showsText(u"No missed calls.")) << handheld.log();
  EXPECT_TRUE(ModemCalls(handheld).empty());
}

}  // namespace
