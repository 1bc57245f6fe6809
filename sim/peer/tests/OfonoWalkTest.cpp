// oFono drives the simulated modem as a user of its D-Bus API would: power,
// PIN, registration, operators, calls both ways, messages both ways, the SIM
// phone book and USSD. What oFono shows is checked against what the modem's
// network side saw.

#include <gmock/gmock.h>

#include "OfonoBench.h"

namespace hdk::sim::peer::testing {
namespace {

using ::testing::HasSubstr;

class OfonoWalk : public OfonoBench {};

TEST_F(OfonoWalk, PowersOnUnlocksTheSimRegistersAndListsTheOperators) {
  ASSERT_NO_FATAL_FAILURE(bringOnline());
  // The identity oFono read: 27.007 +CGMI, +CGSN, +CIMI and the SIM's ICCID
  // file through +CRSM.
  EXPECT_EQ(text(kDirect, "org.ofono.Modem", "Manufacturer"), "Velmor");
  EXPECT_EQ(text(kDirect, "org.ofono.Modem", "Serial"), "490154203237518");
  EXPECT_EQ(text(kDirect, "org.ofono.SimManager", "SubscriberIdentity"), "001010123456789");
  EXPECT_EQ(text(kDirect, "org.ofono.SimManager", "CardIdentifier"), "8900101234567890123");
  // The provider's name comes from the SIM's files, which oFono may still be
  // reading once the modem is online.
  EXPECT_TRUE(waitFor(kDirect, "org.ofono.SimManager", "ServiceProviderName", std::string("Test Network One")));
  // The operator follows the registration (+COPS? after +CREG).
  EXPECT_TRUE(waitFor(kDirect, "org.ofono.NetworkRegistration", "Name", std::string("Test Network One")));
  EXPECT_EQ(text(kDirect, "org.ofono.NetworkRegistration", "MobileCountryCode"), "001");
  EXPECT_EQ(text(kDirect, "org.ofono.NetworkRegistration", "MobileNetworkCode"), "01");

  // A scan (27.007 +COPS=?) lists every operator with its state.
  const auto scan = call(kDirect, "org.ofono.NetworkRegistration", "Scan");
  ASSERT_EQ(scan.size(), 1u);
  std::map<std::string, std::string> states;
  for (const DbusValue& entry : scan[0].items) {
    const DbusValue& info = entry.items.at(1);
    const auto field = [&](const char* name) {
      const DbusValue* value = info.find(name);
      return value ? value->text : std::string("<absent>");
    };
    states[field("MobileCountryCode") + field("MobileNetworkCode") + " " + field("Name")] = field("Status");
  }
  EXPECT_EQ(states, (std::map<std::string, std::string>{{"00101 Test Network One", "current"},
                                                         {"00102 Test Network Two", "available"},
                                                         {"00103 Barred Network", "forbidden"}}));
}

TEST_F(OfonoWalk, DialsAndHangsUpAndAnswersAnIncomingCall) {
  ASSERT_NO_FATAL_FAILURE(bringOnline());
  ASSERT_NO_FATAL_FAILURE(dialAnswerAndHangUp(kDirect));
  std::string incoming;
  ASSERT_NO_FATAL_FAILURE(ringIn(incoming));
  call(incoming, "org.ofono.VoiceCall", "Answer");
  ASSERT_TRUE(waitFor(incoming, "org.ofono.VoiceCall", "State", std::string("active")));
  EXPECT_EQ(control("calls"), "ok 1,1,0,0,+15550122");  // incoming, active
  // The caller hangs up: oFono learns it from NO CARRIER and the call list.
  const std::size_t beforeRemoteEnd = bus_->mark();
  EXPECT_EQ(control("hangup 1"), "ok");
  EXPECT_TRUE(callRemoved(beforeRemoteEnd, incoming));
}

TEST_F(OfonoWalk, SendsAMessageTheNetworkReceivesAndReceivesOne) {
  ASSERT_NO_FATAL_FAILURE(bringOnline());
  call(kDirect, "org.ofono.MessageManager", "SendMessage",
       {DbusArgument::string("+15550133"), DbusArgument::string("Hello from the host")});
  std::string sent;
  EXPECT_TRUE(bus_->waitUntil([&] { return (sent = control("sent")) != "ok 0"; }));
  EXPECT_EQ(sent, "ok 1 +15550133 Hello from the host");

  const std::size_t before = bus_->mark();
  EXPECT_THAT(control("sms +15550144 Meet at 5, bring the map"), HasSubstr("ok"));
  const auto received = bus_->waitForSignal(before, [](const DbusSignal& s) { return s.member == "IncomingMessage"; });
  ASSERT_TRUE(received);
  EXPECT_EQ(received->args.at(0).text, "Meet at 5, bring the map");
  const DbusValue* sender = received->args.at(1).find("Sender");
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->text, "+15550144");

  // A concatenated message of two parts, beyond ASCII: oFono acknowledges
  // each part (+CNMA) and joins them by their headers.
  const std::size_t beforeParts = bus_->mark();
  EXPECT_EQ(control("sms --parts 2 +15550144 Gr\u00fc\u00dfe \u20ac and more"), "ok 0 0");
  const auto joined =
      bus_->waitForSignal(beforeParts, [](const DbusSignal& s) { return s.member == "IncomingMessage"; });
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->args.at(0).text, "Gr\u00fc\u00dfe \u20ac and more");
}

TEST_F(OfonoWalk, ReadsTheSimPhoneBookWithItsNames) {
  // Names in the SIM's own alphabet, one beyond ASCII: oFono reads them in
  // the character set it chose (+CSCS) and must get the same letters.
  EXPECT_EQ(control("phonebook 1 +15550155 Alice"), "ok 1");
  EXPECT_EQ(control("phonebook 7 5550166 J\u00fcrgen"), "ok 7");
  ASSERT_NO_FATAL_FAILURE(bringOnline());
  const auto cards = call(kDirect, "org.ofono.Phonebook", "Import");
  ASSERT_EQ(cards.size(), 1u);
  const std::string& vcards = cards[0].text;
  EXPECT_THAT(vcards, HasSubstr("FN:Alice"));
  EXPECT_THAT(vcards, HasSubstr("+15550155"));
  EXPECT_THAT(vcards, HasSubstr("FN:J\u00fcrgen"));
  EXPECT_THAT(vcards, HasSubstr("5550166"));
}

TEST_F(OfonoWalk, AUssdRequestGetsItsAnswersText) {
  EXPECT_EQ(control("ussd-answer *100# 0 Your balance is 5.00 (EUR)"), "ok");
  ASSERT_NO_FATAL_FAILURE(bringOnline());
  const auto result = call(kDirect, "org.ofono.SupplementaryServices", "Initiate", {DbusArgument::string("*100#")});
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].text, "USSD");
  EXPECT_EQ(result[1].unwrapped().text, "Your balance is 5.00 (EUR)");
}

// oFono's own 27.010 multiplexer: it asks +CMUX=?, starts the multiplexer and
// talks on a channel of it. Its driver then never tells oFono that a SIM is
// there (with the multiplexer it skips the query that does), so oFono offers
// no PIN entry and stays before the SIM. A user who calls through it has
// switched the SIM's PIN request off beforehand (oFono's UnlockPin on the
// command-mode modem, or any phone): this SIM asks for none.
class OfonoMultiplexed : public OfonoBench {
protected:
  OfonoMultiplexed() { modemOptions_ = {"--no-pin"}; }
};

TEST_F(OfonoMultiplexed, CallsBothWaysThroughOfonosOwnMultiplexer) {
  setProperty(kMuxed, "org.ofono.Modem", "Powered", DbusArgument::variant(true));
  ASSERT_TRUE(waitFor(kMuxed, "org.ofono.Modem", "Powered", true));
  EXPECT_TRUE(waitFor(kMuxed, "org.ofono.Modem", "Manufacturer", std::string("Velmor")));
  EXPECT_TRUE(waitFor(kMuxed, "org.ofono.SimManager", "Present", false));
  setProperty(kMuxed, "org.ofono.Modem", "Online", DbusArgument::variant(true));
  ASSERT_TRUE(waitFor(kMuxed, "org.ofono.Modem", "Online", true));
  // Before the SIM, oFono shows no registration: the network side tells it.
  ASSERT_TRUE(bus_->waitUntil([&] { return control("registration") == "ok 1"; }));

  ASSERT_NO_FATAL_FAILURE(dialAnswerAndHangUp(kMuxed));
  // A call from the network rings on the channel oFono listens to.
  std::string incoming;
  ASSERT_NO_FATAL_FAILURE(ringIn(incoming));
}

}  // namespace
}  // namespace hdk::sim::peer::testing
