// The toolkit service against the simulated modem: a session with the main
// menu, a text, an input and its end, each answered with its line; the
// main menu's registry cache across a restart; the events the SIM asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtStream.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "FakeServiceLinks.h"
#include "ScriptedPort.h"
#include "SimToolkitImpl.h"
#include "SimToolkitMenuCache.h"
#include "SimulatedModemPort.h"
#include "TempDevice.h"
#include "win32/registry.h"

namespace {

std::string narrow(const WCHAR* text) {
  std::string s;
  for (; text != nullptr && *text != 0; ++text) s += static_cast<char>(*text);
  return s;
}

class Recorder : public GSM::SimToolkitEventHandler {
 public:
  void eventSimToolkit() override { ++changes; }
  void eventSimToolkitSetup() override { ++setups; }
  void eventSimToolkitFailure(const GSM::Result& result) override { failures.push_back(result); }
  int changes = 0;
  int setups = 0;
  std::vector<GSM::Result> failures;
};

hdk::sim::ModemSettings noPin() {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  return settings;
}

class ToolkitSession : public ::testing::Test {
 protected:
  ToolkitSession() {
    toolkit.reset();
    driver.beginRun();
    driver.setState(Driver::cRunning);
    AtStream& stream = driver.getStream();
    stream.writeText("ATE0;+CMEE=1").applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
  }
  ~ToolkitSession() override {
    run();
    toolkit.reset();
  }
  void run() {
    for (int i = 0; i < 6; ++i) {
      driver.serveQueues();
      EventReceiver::get().runCompletedRequests();
    }
  }
  // The SIM announces a command; the library fetches it.
  void announce(int type, std::vector<std::string> lines) {
    modem.toolkitCommand(type, std::move(lines));
    ASSERT_TRUE(toolkit.fetchCommand(type).isOk());
    run();
  }
  // The answers the modem received since the last call.
  std::vector<std::string> answers() {
    std::vector<std::string>& all = modem.core().toolkit.answers;
    std::vector<std::string> fresh(all.begin() + static_cast<long>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  hdk::testing::TempDevice device;
  SimToolkitImpl& toolkit = *SimToolkitImpl::get();
  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem{clock, noPin()};
  SimulatedModemPort port{modem, clock};
  RecordingListener listener;
  Driver driver{port, listener};
  FakeServiceLinks links;
  Recorder recorder;

 private:
  size_t seen_ = 0;
};

using Answers = std::vector<std::string>;

TEST_F(ToolkitSession, MenuTextInputAndEndOfSession) {
  announce(0x25, {"+STGC: 25,2,0,0,1,\"Services\"", "+STGC: 1,\"News\"", "+STGC: 2,\"Banking\""});
  EXPECT_EQ(answers(), (Answers{"+STCR=25,0"}));
  EXPECT_EQ(recorder.setups, 1);
  EXPECT_EQ(narrow(toolkit.getMainMenuTitle()), "Services");
  EXPECT_EQ(toolkit.getAnswers()[1], GSM::cHelp);

  toolkit.enterToolkit();
  EXPECT_EQ(toolkit.getCommandKind(), 2);
  EXPECT_EQ(narrow(toolkit.getMenu()->getItemText(1)), "Banking");
  ASSERT_TRUE(toolkit.selectItem(1, false).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STMS=2,0"}));

  toolkit.setIdleScreen(true);  // the user waits on the toolkit's screen
  announce(0x21, {"+STGC: 21,0,\"Welcome\",0,1"});
  EXPECT_EQ(toolkit.getCommandKind(), 1);
  EXPECT_EQ(narrow(toolkit.getText()), "Welcome");
  ASSERT_TRUE(toolkit.respond(GSM::cOk).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=21,0"}));

  announce(0x23, {"+STGC: 23,0,\"Account PIN\",1,0,0,4,16"});
  EXPECT_EQ(toolkit.getCommandKind(), 3);
  EXPECT_TRUE(toolkit.isHiddenInput());
  EXPECT_TRUE(toolkit.isValidInputChar(u'7'));
  EXPECT_FALSE(toolkit.isValidInputChar(u'+'));
  EXPECT_FALSE(toolkit.isValidInputChar(u'a'));
  ASSERT_TRUE(toolkit.respondText(u"4711\";+CFUN=0").isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=23,0,4,\"4711;+CFUN=0\""}));

  // "+STC: 81": the session ends.
  toolkit.setPendingCommand(nullptr);
  EXPECT_EQ(toolkit.getCommandKind(), 0);
  EXPECT_EQ(toolkit.getState(), 0);
  // Nothing pending: the getters give neutral values.
  EXPECT_EQ(narrow(toolkit.getText()), "");
  EXPECT_EQ(narrow(toolkit.getDefaultText()), "");
  EXPECT_FALSE(toolkit.isHiddenInput());
  EXPECT_EQ(toolkit.getMaxLength(), 0);
  EXPECT_TRUE(recorder.failures.empty());
}

TEST_F(ToolkitSession, AKeyRequestIsAnsweredWithTheOneKeyOrWithYesOrNo) {
  toolkit.enterToolkit();
  toolkit.setIdleScreen(true);
  answers();
  // Digits only: a letter or two keys fail and send nothing; one digit goes.
  announce(0x22, {"+STGC: 22,0,\"Press a digit\",0,0"});
  EXPECT_EQ(toolkit.getCommandKind(), 1);
  EXPECT_FALSE(toolkit.respondText(u"a").isOk());
  EXPECT_FALSE(toolkit.respondText(u"12").isOk());
  EXPECT_FALSE(toolkit.respondText(u"").isOk());
  run();
  EXPECT_EQ(answers(), Answers{});
  ASSERT_TRUE(toolkit.respondText(u"7").isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=22,0,4,\"7\""}));
  // A second key meets an answered command.
  ASSERT_TRUE(toolkit.respondText(u"8").isOk());
  run();
  EXPECT_EQ(answers(), Answers{});

  announce(0x22, {"+STGC: 22,0,\"Any key\",1,0"});
  ASSERT_TRUE(toolkit.respondText(u"k").isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=22,0,4,\"k\""}));

  // A yes/no question takes no key; its buttons answer.
  announce(0x22, {"+STGC: 22,0,\"Go on?\",3,0"});
  EXPECT_EQ(toolkit.getAnswers()[0], GSM::cYes);
  ASSERT_TRUE(toolkit.respondText(u"1").isOk());
  run();
  EXPECT_EQ(answers(), Answers{});
  ASSERT_TRUE(toolkit.respond(GSM::cNo).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=22,0,4,\"00\""}));
  EXPECT_TRUE(recorder.failures.empty());
}

TEST_F(ToolkitSession, UnwatchedCommandsAreAnsweredAtOnce) {
  // Normal priority while nothing is pending and the screen is not idle.
  announce(0x21, {"+STGC: 21,0,\"Promo\",0,1"});
  EXPECT_EQ(answers(), (Answers{"+STCR=21,1"}));
  EXPECT_EQ(toolkit.getCommandKind(), 0);
  toolkit.setPendingCommand(nullptr);  // "+STC: 81" after the answer
  // High priority is shown and opens the phone module.
  announce(0x21, {"+STGC: 21,0,\"Alert\",1,1"});
  EXPECT_EQ(answers(), Answers{});
  EXPECT_EQ(narrow(toolkit.getText()), "Alert");
  EXPECT_EQ(links.executedServices, std::vector<int>{1});
  ASSERT_TRUE(toolkit.respond(GSM::cOk).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=21,0"}));
  // A text of exactly "0" is never shown.
  toolkit.setPendingCommand(nullptr);
  announce(0x21, {"+STGC: 21,0,\"0\",1,1"});
  EXPECT_EQ(answers(), (Answers{"+STCR=21,0"}));
}

TEST_F(ToolkitSession, AnswersMapToTheirResults) {
  toolkit.setIdleScreen(true);
  announce(0x22, {"+STGC: 22,0,\"Sure?\",3,0"});
  ASSERT_TRUE(toolkit.respond(GSM::cNo).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=22,0,4,\"00\""}));

  announce(0x10, {"+STGC: 10,\"\""});
  EXPECT_EQ(narrow(toolkit.getText()), "Call?");
  ASSERT_TRUE(toolkit.respond(GSM::cNo).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=10,1"}));

  announce(0x21, {"+STGC: 21,0,\"Text\",0,1"});
  ASSERT_TRUE(toolkit.respond(GSM::cBack).isOk());
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=21,4"}));

  // A delayed-clear text the user leaves alone is answered when the timer fires.
  announce(0x21, {"+STGC: 21,0,\"Bye\",0,0"});
  toolkit.answerTimeout();
  run();
  EXPECT_EQ(answers(), (Answers{"+STCR=21,0"}));
}

TEST_F(ToolkitSession, ScreenEventsAreReportedOncePerList) {
  toolkit.setIdleScreen(true);
  announce(0x05, {"+STGC: 05,0504"});
  EXPECT_EQ(answers(), (Answers{"+STEV=05", "+STCR=05,1"}));
  toolkit.setIdleScreen(true);
  toolkit.setIdleScreen(false);
  run();
  EXPECT_EQ(answers(), Answers{});
}

TEST_F(ToolkitSession, PlayTone) {
  toolkit.setIdleScreen(true);
  announce(0x20, {"+STGC: 20,\"Beep\",12,500"});
  EXPECT_EQ(answers(), (Answers{"+STCR=20,0"}));
  announce(0x20, {"+STGC: 20,\"Ring\",5,1000"});
  EXPECT_EQ(answers(), (Answers{"+STTONE=1,5,1000"}));
}

TEST_F(ToolkitSession, MainMenuCacheSurvivesARestartAndGoesWithTheMenu) {
  announce(0x25, {"+STGC: 25,3,0,0,0,\"SIM Apps\"", "+STGC: 4,\"Mail\"", "+STGC: 7,\"Games\"", "+STGC: 9,\"Info\""});
  HKEY cache = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Halcyon Deck\\SimToolkit", 0, 0, &cache),
            ERROR_SUCCESS);
  DWORD count = 0;
  DWORD size = sizeof count;
  ASSERT_EQ(RegQueryValueExW(cache, u"NumItems", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 3u);
  RegCloseKey(cache);

  {
    SimToolkitImpl restarted;
    EXPECT_EQ(narrow(restarted.getMainMenuTitle()), "SIM Apps");
    ASSERT_EQ(restarted.getMenu()->getSize(), 3);
    EXPECT_EQ(narrow(restarted.getMenu()->getItemText(2)), "Info");
    EXPECT_EQ(restarted.mainMenu().getItemId(1), 7);
  }
  // The cache stays after the library goes.
  SimToolkitImpl again;
  EXPECT_EQ(again.getMenu()->getSize(), 3);

  // The SIM removes its menu: the cache goes with it.
  announce(0x25, {"+STGC: 25,0,0,1,0"});
  EXPECT_EQ(answers().back(), "+STCR=25,0");
  EXPECT_EQ(toolkit.getMenu()->getSize(), 0);
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Halcyon Deck\\SimToolkit", 0, 0, &cache),
            ERROR_SUCCESS);
}

// A damaged cache: a count far beyond its items and a text without its
// terminating zero load what is there and no more.
TEST_F(ToolkitSession, DamagedCacheLoadsWhatIsThere) {
  HKEY cache = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Halcyon Deck\\SimToolkit", 0, nullptr, 0, 0,
                            nullptr, &cache, nullptr),
            ERROR_SUCCESS);
  const DWORD huge = 0xFFFFFFFF;
  RegSetValueExW(cache, u"NumItems", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&huge), sizeof huge);
  const DWORD id = 3;
  RegSetValueExW(cache, u"ItemId0", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id);
  const char16_t text[] = {u'A', u'b'};  // no terminating zero, and an odd byte
  RegSetValueExW(cache, u"Item0", 0, REG_BINARY, reinterpret_cast<const BYTE*>(text), 3);
  RegCloseKey(cache);
  SimToolkitImpl loaded;
  ASSERT_EQ(loaded.getMenu()->getSize(), 1);
  EXPECT_EQ(narrow(loaded.getMenu()->getItemText(0)), "A");
}

}  // namespace
