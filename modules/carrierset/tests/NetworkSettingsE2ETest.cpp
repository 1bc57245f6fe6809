// The network-settings sheet in the running main program against the
// simulated network: a manual operator selection and the network's refusal
// of a forbidden one.
#include <gtest/gtest.h>

#include "PhoneBookHandheld.h"
#include "ServiceId.h"
#include "modem/Modem.h"

namespace {

using composestandin::kOpenService;
using pbtest::PhoneBookHandheld;
using shelltest::waitUntil;

constexpr char16_t kButton[] = u"Button";

bool tapButton(PhoneBookHandheld& pb, const std::u16string& text) {
  if (!waitUntil([&] { return PhoneBookHandheld::enabled(kButton, text); })) return false;
  return pb.tap(kButton, text);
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
  ASSERT_TRUE(pb.post(kOpenService, GSM::cOperatorSelection));
  ASSERT_TRUE(tapButton(pb, u"Query")) << pb.log();
  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Accept"); })) << pb.log();
  RECT list{};
  ASSERT_NE(pb.window(u"ListBox", u"", &list), nullptr);
  // The serving operator is chosen in the list at first.
  ASSERT_TRUE(pb.controlShows(1012, "0")) << pb.log();
  // Rows are the dialog font's height and two pixels: about 15.
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 1, 15));
  ASSERT_TRUE(pb.controlShows(1012, "1")) << pb.log();
  ASSERT_TRUE(tapButton(pb, u"Accept"));
  EXPECT_TRUE(waitUntil([&] { return currentOperator(pb) == "26202"; })) << pb.log();

  ASSERT_TRUE(waitUntil([&] { return PhoneBookHandheld::enabled(kButton, u"Accept"); }));
  const int boxes = pb.handheld.logCount("message box:");
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 2, 15));
  ASSERT_TRUE(pb.controlShows(1012, "2")) << pb.log();
  ASSERT_TRUE(tapButton(pb, u"Accept"));
  // The network's refusal is shown, and the handheld stays where it was.
  EXPECT_TRUE(pb.logShows("message box:", boxes + 1)) << pb.log();
  EXPECT_EQ(currentOperator(pb), "26202");
}

}  // namespace
