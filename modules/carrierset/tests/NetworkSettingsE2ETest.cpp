// The network-settings sheet in the running main program against the
// simulated network: a manual operator selection and the network's refusal
// of a forbidden one, call barring set and cleared with the network's
// password (a wrong one refused), call forwarding set and cleared.
#include <gtest/gtest.h>

#include "ScriptedMessageBoxes.h"
#include "PhoneBookHandheld.h"
#include "ServiceId.h"
#include "CarriersetIds.h"
#include "SharedWindows.h"
#include "hdk/Input.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"
#include "win32/input.h"

namespace {

using composestandin::kOpenService;
using pbtest::PhoneBookHandheld;
using shelltest::waitUntil;

constexpr char16_t kButton[] = u"Button";
// What the barring page shows once the network's answer to a change is in.
constexpr char16_t kChanged[] = u"Setting has been changed.";

bool tapButton(PhoneBookHandheld& pb, const std::u16string& text) {
  if (!waitUntil([&] { return PhoneBookHandheld::enabled(kButton, text); })) return false;
  return pb.tap(kButton, text);
}

// Taps the `index`th edit of the page from the top, at its right end so that
// the caret stands after the text.
bool tapEdit(size_t index) {
  const auto edits = PhoneBookHandheld::places(u"Edit", u"");
  if (edits.size() <= index) return false;
  const RECT& place = edits[index];
  return shelltest::MainProgramFixture::tapAt(place.right - 3, (place.top + place.bottom) / 2);
}

// Taps an edit and types over what it holds.
bool retype(size_t index, const std::u16string& text) {
  return tapEdit(index) && shelltest::MainProgramFixture::type(std::u16string(16, u'\b') + text);
}

bool tapCombo(size_t index, int steps) {
  const auto combos = PhoneBookHandheld::places(u"ComboBox", u"");
  return combos.size() > index && PhoneBookHandheld::stepCombo(combos[index], steps);
}

std::string currentOperator(PhoneBookHandheld& pb) {
  return pb.handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    const auto& network = modem.core().network;
    return network.selectionMode == 1 ? network.currentOperator : std::string();
  });
}

// Operators as a real network lists them (country codes have no leading zero).
hdk::sim::ModemSettings withOperators() {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.operators = {{"26201", "Home Net", "Home", false},
                        {"26202", "Other Net", "Other", false},
                        {"26203", "Barred Net", "Barred", true}};
  settings.homeOperator = "26201";
  return settings;
}

TEST(NetworkSettings, AManualOperatorIsSelectedAndARefusalIsShown) {
  PhoneBookHandheld pb(withOperators());
  ASSERT_TRUE(pb.start()) << pb.log();
  // The device ready: its status change would take any phone-state screen
  // away.
  ASSERT_TRUE(pb.reached(composestandin::kDeviceReady)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cOperatorSelection));
  // The network's scan is held, as a real one takes seconds: meanwhile the
  // main program covers the page with its search screen.
  pb.handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.core().network.holdScans = true; });
  ASSERT_TRUE(tapButton(pb, u"Query")) << pb.log();
  ASSERT_NE(pb.window(u"Static", u"Searching for networks\u2026"), nullptr) << pb.log();
  pb.handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.core().finishOperatorScans(); });
  ASSERT_TRUE(pb.gone(u"Static", u"Searching for networks\u2026")) << pb.log();
  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Accept"); })) << pb.log();
  RECT list{};
  ASSERT_NE(pb.window(u"ListBox", u"", &list), nullptr);
  // The serving operator is chosen in the list at first.
  ASSERT_TRUE(pb.controlShows(1012, "0")) << pb.log();
  EXPECT_TRUE(shelltest::screenMatches(CARRIERSET_GOLDEN_DIR, "operator-page.png")) << "see " << ACTUAL_DIR;
  // Rows are the dialog font's height and two pixels: about 15.
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 1, 15));
  ASSERT_TRUE(pb.controlShows(1012, "1")) << pb.log();
  ASSERT_TRUE(tapButton(pb, u"Accept"));
  EXPECT_TRUE(waitUntil([&] { return currentOperator(pb) == "26202"; })) << pb.log();
  // The list is made anew once the library learns the serving operator: the
  // new one is chosen in it.
  ASSERT_TRUE(pb.servingOperatorIs("26202")) << pb.log();
  ASSERT_TRUE(pb.controlShows(1012, "1")) << pb.log();

  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Accept"); }));
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 2, 15));
  ASSERT_TRUE(pb.controlShows(1012, "2")) << pb.log();
  ASSERT_TRUE(tapButton(pb, u"Accept"));
  // The network's refusal is shown, and the handheld stays where it was.
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"", u"OK"));
  EXPECT_EQ(currentOperator(pb), "26202");
}

// In German the buttons' words are longer than in English: Accept and Query
// fit theirs from the left, Automatic fits its own and keeps the list's
// right edge.
TEST(NetworkSettings, TheOperatorPagesButtonsFitTheirWordsInGerman) {
  PhoneBookHandheld pb(withOperators(), {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm", "Sms.hdm"}, "de", 1031);
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kDeviceReady)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cOperatorSelection));
  ASSERT_TRUE(tapButton(pb, u"Abfragen")) << pb.log();
  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Wählen"); })) << pb.log();
  ASSERT_TRUE(pb.controlShows(1012, "0")) << pb.log();
  EXPECT_TRUE(shelltest::screenMatches(CARRIERSET_GOLDEN_DIR, "operator-page-de.png")) << "see " << ACTUAL_DIR;
}

template <typename Check>
bool servicesShow(PhoneBookHandheld& pb, Check check) {
  return waitUntil([&] {
    return pb.handheld.modem()->withModem([&](hdk::sim::Modem& modem) { return check(modem.core().services); });
  });
}

TEST(NetworkSettings, BarringIsSetAndClearedWithTheNetworksPasswordAndAWrongOneIsRefused) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.networkPassword = "4321";
  PhoneBookHandheld pb(settings);
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kRegistered)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cCallBarring));
  ASSERT_TRUE(tapButton(pb, u"Query")) << pb.log();
  ASSERT_TRUE(pb.controlShows(IDC_INCOMING, "0")) << pb.log();
  // Both answers are in once the page takes input again.
  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Query"); }));

  // Incoming: "Bar all calls". No password, or one of letters, leaves Accept off.
  ASSERT_TRUE(tapCombo(0, 1)) << PhoneBookHandheld::describe(u"ComboBox") << PhoneBookHandheld::describe(u"ComboLBox");
  ASSERT_TRUE(pb.controlShows(IDC_INCOMING, "1")) << pb.log();
  EXPECT_FALSE(PhoneBookHandheld::enabled(kButton, u"Accept"));
  ASSERT_TRUE(retype(0, u"12a4"));
  ASSERT_TRUE(pb.controlShows(IDC_PASSWORD, "12a4"));
  EXPECT_FALSE(PhoneBookHandheld::enabled(kButton, u"Accept"));

  ASSERT_TRUE(retype(0, u"1234"));
  ASSERT_TRUE(tapButton(pb, u"Accept")) << pb.log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"", u"OK"));
  EXPECT_TRUE(servicesShow(pb, [](const hdk::sim::SupplementaryServices& ss) { return ss.barring.empty(); }));

  // After the refusal the setting counts as unread; chosen anew with the right password.
  ASSERT_TRUE(pb.controlShows(IDC_INCOMING, "-1")) << pb.log();
  ASSERT_TRUE(tapCombo(0, 2));
  ASSERT_TRUE(pb.controlShows(IDC_INCOMING, "1")) << pb.log();
  ASSERT_TRUE(retype(0, u"4321"));
  ASSERT_TRUE(tapButton(pb, u"Accept")) << pb.log();
  EXPECT_TRUE(servicesShow(pb, [](const hdk::sim::SupplementaryServices& ss) { return ss.barring.count("AI") == 1; }))
      << pb.log();
  // The network has the setting before its answer reaches the page; a choice
  // made before then is put back to the answer's setting.
  ASSERT_NE(pb.window(u"Static", kChanged), nullptr) << pb.log();

  // Back to "No barring".
  ASSERT_TRUE(tapCombo(0, -1));
  ASSERT_TRUE(pb.controlShows(IDC_INCOMING, "0")) << pb.log();
  ASSERT_TRUE(tapButton(pb, u"Accept")) << pb.log();
  EXPECT_TRUE(servicesShow(pb, [](const hdk::sim::SupplementaryServices& ss) { return ss.barring.empty(); }))
      << pb.log();
  EXPECT_NE(pb.window(u"Static", kChanged), nullptr) << pb.log();
}

TEST(NetworkSettings, ForwardingOfVoiceCallsIsSetAndCleared) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kRegistered)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cCallForwarding));
  ASSERT_TRUE(pb.controlShows(IDC_FORWARD_ALL, "Unknown")) << pb.log();
  EXPECT_TRUE(shelltest::screenMatches(CARRIERSET_GOLDEN_DIR, "forwarding-page.png")) << "see " << ACTUAL_DIR;

  // A number with letters is not sent.
  ASSERT_TRUE(retype(0, u"555x1a"));
  ASSERT_TRUE(pb.controlShows(IDC_FORWARD_ALL, "555x1a"));
  EXPECT_FALSE(PhoneBookHandheld::enabled(kButton, u"Accept"));

  ASSERT_TRUE(retype(0, u"+15550123"));
  ASSERT_TRUE(tapButton(pb, u"Accept")) << pb.log();
  const auto voiceOnly = [](const std::string& number) {
    return [number](const hdk::sim::SupplementaryServices& ss) {
      bool voice = false, others = false;
      for (const auto& [key, rule] : ss.forwarding) {
        if (!rule.active) continue;
        if (key == std::pair{hdk::sim::forwarding::kUnconditional, 1} && rule.number == number) voice = true;
        else others = true;
      }
      return number.empty() ? !voice && !others : voice && !others;
    };
  };
  EXPECT_TRUE(servicesShow(pb, voiceOnly("+15550123"))) << pb.log();

  // An emptied number stops the forwarding.
  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Query"); }));
  ASSERT_TRUE(retype(0, u""));
  ASSERT_TRUE(tapButton(pb, u"Accept")) << pb.log();
  EXPECT_TRUE(servicesShow(pb, voiceOnly(""))) << pb.log();
}

// The page's edits that take input.
int openEdits() {
  int open = 0;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == u"Edit" && (record.style & WS_VISIBLE) && !(record.style & WS_DISABLED)) ++open;
  }
  return open;
}

// Each condition's label goes grey and comes back with its edit: while
// "All calls:" is unknown the conditions cannot be changed; once Query found
// nothing forwarded, each can.
TEST(NetworkSettings, QueryOpensEachConditionWithItsLabel) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kRegistered)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cCallForwarding));
  ASSERT_TRUE(pb.controlShows(IDC_FORWARD_ALL, "Unknown")) << pb.log();
  const std::u16string kConditions[] = {u"Busy:", u"Not answered:", u"Not reachable:"};
  for (const std::u16string& label : kConditions) EXPECT_FALSE(PhoneBookHandheld::enabled(u"Static", label));
  EXPECT_EQ(openEdits(), 1);

  ASSERT_TRUE(tapButton(pb, u"Query")) << pb.log();
  for (int id : {IDC_FORWARD_ALL, IDC_FORWARD_BUSY, IDC_FORWARD_NO_REPLY, IDC_FORWARD_NOT_REACHABLE}) {
    ASSERT_TRUE(pb.controlShows(id, "Do not forward")) << id << pb.log();
  }
  for (const std::u16string& label : kConditions) {
    EXPECT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(u"Static", label); }))
        << std::string(label.begin(), label.end());
  }
  EXPECT_EQ(openEdits(), 4);
  // What the person sees: every label black again beside its edit.
  EXPECT_TRUE(shelltest::screenMatches(CARRIERSET_GOLDEN_DIR, "forwarding-page-queried.png")) << "see " << ACTUAL_DIR;
}

// The picture button beside the Edit menu fills the number being written
// from a contact that the person picks in the phone book.
TEST(NetworkSettings, TheForwardNumberIsPickedFromThePhoneBook) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kRegistered)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cCallForwarding));
  ASSERT_TRUE(tapButton(pb, u"Query")) << pb.log();
  ASSERT_TRUE(pb.controlShows(IDC_FORWARD_BUSY, "Do not forward")) << pb.log();
  ASSERT_TRUE(waitUntil([] { return openEdits() == 4; }));
  ASSERT_TRUE(tapEdit(1));

  // The picture button stands right of the Edit menu.
  ASSERT_TRUE(shelltest::MainProgramFixture::tapMenuBar(48));
  ASSERT_NE(pb.window(u"Dialog", u"Pick a contact"), nullptr) << pb.log();
  RECT row{};
  ASSERT_NE(pb.window(WC_LISTVIEWW, u"Contact list", &row), nullptr);
  // The first row, below the list's top edge.
  ASSERT_TRUE(shelltest::MainProgramFixture::tapAt(row.left + 40, row.top + 6));
  EXPECT_TRUE(pb.gone(u"Dialog", u"Pick a contact"));
  EXPECT_TRUE(pb.controlShows(IDC_FORWARD_BUSY, "+15550111")) << pb.log();
  EXPECT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Accept"); }));
}

// The help key on the sheet opens the help at the network settings' topic.
TEST(NetworkSettings, TheHelpKeyOpensTheNetworkSettingsTopic) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cCallForwarding));
  ASSERT_TRUE(pb.controlShows(IDC_FORWARD_ALL, "Unknown")) << pb.log();
  ASSERT_TRUE(hdk::input::key(VK_HELP, true));
  ASSERT_TRUE(hdk::input::key(VK_HELP, false));
  EXPECT_TRUE(pb.logShows("Help: shows Carrierset of \\Velmor Disk\\en\\Help\\hdx.htm")) << pb.log();
  ASSERT_NE(pb.window(u"HelpViewer", u"Halcyon Deck Help"), nullptr);
  ASSERT_TRUE(shelltest::tapTitleOk());
  EXPECT_TRUE(pb.gone(u"HelpViewer", u"Halcyon Deck Help"));
}

}  // namespace
