// The phone-state screens of the running main program, driven by taps on
// their keys against the simulated SIM: the PIN, its retries into the PUK,
// the start-up page and the emergency call.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "MainProgramFixture.h"
#include "ScriptedMessageBoxes.h"
#include "modem/Modem.h"
#include "win32/input.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using SimState = hdk::sim::SimCard::State;

hdk::sim::ModemSettings lockedSim() {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.pinEnabled = true;
  return settings;
}

class PinScreen : public ::testing::Test {
 protected:
  PinScreen() : handheld_(lockedSim()) {}

  bool shows(const std::u16string& className, const std::u16string& text) {
    return waitUntil([&] { return MainProgramFixture::findWindow(className, text) != nullptr; });
  }
  // Taps the keys of the keypad, each by its caption.
  void tapKeys(const std::u16string& keys) {
    for (char16_t c : keys) tapKey(std::u16string(1, c));
  }
  void tapKey(const std::u16string& caption) {
    HWND key = MainProgramFixture::findWindow(u"Button", caption);
    ASSERT_NE(key, nullptr) << "no key " << std::string(caption.begin(), caption.end());
    ASSERT_TRUE(MainProgramFixture::tap(key));
  }
  // The delete and cancel keys show icons, not words: a person finds them at
  // the right end of the keypad's rows of "3" and "9".
  void tapKeyRightOf(const std::u16string& caption) {
    RECT left{}, right{};
    ASSERT_NE(MainProgramFixture::findWindow(u"Button", u"2", &left), nullptr);
    ASSERT_NE(MainProgramFixture::findWindow(u"Button", caption, &right), nullptr);
    const int pitch = right.left - left.left;
    ASSERT_TRUE(MainProgramFixture::tapAt((right.left + right.right) / 2 + pitch, (right.top + right.bottom) / 2));
  }
  void tapDelete() { tapKeyRightOf(u"3"); }
  void tapCancel() { tapKeyRightOf(u"9"); }
  template <typename Read>
  auto sim(Read read) {
    return handheld_.modem()->withModem([&](hdk::sim::Modem& modem) { return read(modem.core().sim); });
  }
  bool simReaches(SimState state) {
    return waitUntil([&] { return sim([](hdk::sim::SimCard& card) { return card.state(); }) == state; });
  }
  bool attemptsLeft(int left) {
    return waitUntil([&] { return sim([](hdk::sim::SimCard& card) { return card.pinAttemptsLeft(); }) == left; });
  }

  MainProgramFixture handheld_;
};

TEST_F(PinScreen, APinTappedOnTheKeypadUnlocksTheSimAndTheLauncherOpens) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKeys(u"1234");
  tapKey(u"OK");
  ASSERT_TRUE(simReaches(SimState::Ready));
  EXPECT_TRUE(handheld_.logShows("module: Launcher.hdm openLauncher")) << handheld_.log();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") == nullptr; }));
  EXPECT_EQ(handheld_.logCount("message box"), 0) << handheld_.log();
}

// The modules are closed under the person (here the SIM taken out; a modem
// crash that locks the SIM again does the same): the PIN asked afterwards
// brings the launcher back, as the first PIN did, rather than leaving an
// empty screen.
TEST_F(PinScreen, ThePinAfterTheModulesWereClosedBringsTheLauncherBack) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKeys(u"1234");
  tapKey(u"OK");
  ASSERT_TRUE(handheld_.logShows("module: Launcher.hdm openLauncher")) << handheld_.log();
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.removeSim(); });
  EXPECT_TRUE(handheld_.logShows("module: Launcher.hdm exitModule")) << "closed with the modules";
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.insertSim(); });
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKeys(u"1234");
  tapKey(u"OK");
  ASSERT_TRUE(simReaches(SimState::Ready));
  EXPECT_TRUE(handheld_.logShows("module: Launcher.hdm openLauncher", 2)) << handheld_.log();
}

// The library tells the PIN status again whenever the modem asks for the PIN
// anew (here after its firmware restarted): the digits typed so far stay.
TEST_F(PinScreen, ThePinStatusToldAgainKeepsTheDigitsTyped) {
  // Counts the library's questions for the PIN state ("AT+CPIN?").
  auto asked = std::make_shared<std::atomic<int>>(0);
  handheld_.modem()->withModem([&](hdk::sim::Modem& modem) {
    hdk::sim::CommandTable& commands = modem.core().commands;
    const hdk::sim::CommandHandler pin = *commands.find("+CPIN");
    commands.add("+CPIN", [pin, asked](hdk::sim::CommandContext& context) {
      const auto answer = pin(context);
      if (context.isRead()) ++*asked;
      return answer;
    });
  });
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  HWND code = MainProgramFixture::findWindow(u"Edit", u"", nullptr, WS_VISIBLE);
  ASSERT_NE(code, nullptr);
  tapKeys(u"12");
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(code, WM_GETTEXTLENGTH, 0, 0) == 2; }));
  const int before = *asked;
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.crash(); });
  ASSERT_TRUE(waitUntil([&] { return *asked > before; })) << handheld_.log();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKeys(u"34");
  tapKey(u"OK");
  EXPECT_TRUE(simReaches(SimState::Ready)) << handheld_.log();
}

TEST_F(PinScreen, CodesThatAreNotFourToEightDigitsNeverReachTheSim) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  // Too short, letters from the keyboard, and the keypad's '*' and '#'.
  for (const char16_t* entry : {u"123", u"12ab", u"1*2#"}) {
    for (int i = 0; i < 4; ++i) tapDelete();
    std::u16string text(entry);
    for (char16_t c : text) {
      if (c >= u'a' && c <= u'z') {
        ASSERT_TRUE(MainProgramFixture::type(std::u16string(1, c)));
      } else {
        tapKey(std::u16string(1, c));
      }
    }
    tapKey(u"OK");
  }
  // A good code afterwards still goes through: the entries above were
  // refused on the handheld, not counted by the SIM.
  for (int i = 0; i < 4; ++i) tapDelete();
  tapKeys(u"1234");
  tapKey(u"OK");
  ASSERT_TRUE(simReaches(SimState::Ready));
  EXPECT_EQ(sim([](hdk::sim::SimCard& card) { return card.pinAttemptsLeft(); }), 3);
}

TEST_F(PinScreen, ThreeWrongPinsBringThePukScreenWhereANewPinIsSet) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  for (int left : {2, 1}) {
    tapKeys(u"1111");
    tapKey(u"OK");
    ASSERT_TRUE(attemptsLeft(left));
    // The library's error message is on the screen, tapped away; the PIN
    // screen stays, emptied for the next try.
    EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your password was not accepted. Please try again", u"OK"));
    ASSERT_TRUE(shows(u"Static", u"SIM PIN"));
  }
  tapKeys(u"1111");
  tapKey(u"OK");
  ASSERT_TRUE(simReaches(SimState::PukRequired));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your password was not accepted. Please try again", u"OK"));
  ASSERT_TRUE(shows(u"Static", u"SIM PUK")) << handheld_.log();
  ASSERT_TRUE(shows(u"Static", u"New PIN"));

  tapKeys(u"12345678");
  HWND newPin = nullptr;
  HWND confirm = nullptr;
  RECT newPinRect{}, confirmRect{};
  // The two password edits below the code, in order.
  newPin = MainProgramFixture::findWindow(u"Static", u"New PIN", &newPinRect);
  confirm = MainProgramFixture::findWindow(u"Static", u"Confirm", &confirmRect);
  ASSERT_NE(newPin, nullptr);
  ASSERT_NE(confirm, nullptr);
  // The edits stand right of their labels.
  ASSERT_TRUE(MainProgramFixture::tapAt(newPinRect.right + 40, (newPinRect.top + newPinRect.bottom) / 2));
  tapKeys(u"4321");
  ASSERT_TRUE(MainProgramFixture::tapAt(confirmRect.right + 40, (confirmRect.top + confirmRect.bottom) / 2));
  tapKeys(u"4322");
  tapKey(u"OK");
  // A confirmation that differs is refused on the handheld (its message
  // tapped away): the SIM never hears of it.
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your new PIN code does not correspond with that entered in the field",
                                             u"OK"));
  EXPECT_EQ(sim([](hdk::sim::SimCard& card) { return card.state(); }), SimState::PukRequired);
  EXPECT_EQ(sim([](hdk::sim::SimCard& card) { return card.pukAttemptsLeft(); }), 10);

  // The confirmation is corrected and the PUK goes to the SIM.
  ASSERT_TRUE(MainProgramFixture::tapAt(confirmRect.right + 40, (confirmRect.top + confirmRect.bottom) / 2));
  tapDelete();
  tapKey(u"1");
  tapKey(u"OK");
  ASSERT_TRUE(simReaches(SimState::Ready));
  EXPECT_TRUE(handheld_.logShows("module: Launcher.hdm openLauncher")) << handheld_.log();
}

// The cancel icon of the keypad clears the device's state: the screen goes
// and the SIM keeps its PIN unasked.
TEST_F(PinScreen, TheCancelKeyTakesTheScreenAway) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKeys(u"12");
  tapCancel();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HalcyonDeckPhoneState", u"HDX") == nullptr; }))
      << handheld_.log();
  EXPECT_EQ(sim([](hdk::sim::SimCard& card) { return card.state(); }), SimState::PinRequired);
  EXPECT_EQ(sim([](hdk::sim::SimCard& card) { return card.pinAttemptsLeft(); }), 3);
}

// SOS on the PIN screen opens the emergency page; its Call button dials the
// emergency number, and nothing else reaches the modem's calls.
TEST_F(PinScreen, SosOpensTheEmergencyPageWhoseCallDialsTheEmergencyNumber) {
  handheld_.start();
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << handheld_.log();
  tapKey(u"SOS");
  ASSERT_TRUE(shows(u"Static", u"Tap on button 'Call' to make an emergency call.")) << handheld_.log();
  auto calls = [&] {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().calls.sorted(); });
  };
  EXPECT_TRUE(calls().empty());
  tapKey(u"Call");
  ASSERT_TRUE(waitUntil([&] { return !calls().empty(); })) << handheld_.log();
  const auto dialled = calls();
  ASSERT_EQ(dialled.size(), 1u);
  EXPECT_EQ(dialled.front().number, "112");
}

// Without a SIM the start-up page asks for one and offers SOS and Cancel;
// Cancel clears the device's state, which takes the page away.
TEST(StartupScreen, WithoutASimThePageAsksForOneAndCancelTakesItAway) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.simInserted = false;
  MainProgramFixture handheld(settings);
  handheld.start();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"Please insert your SIM card."); }))
      << handheld.log();
  // The page makes its controls one after another in the main program's
  // process: the text may show before its buttons are there.
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Button", u"SOS"); }));
  HWND cancel = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (cancel = MainProgramFixture::findWindow(u"Button", u"Cancel")) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tap(cancel));
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HalcyonDeckPhoneState", u"HDX") == nullptr; }))
      << handheld.log();
}

}  // namespace
