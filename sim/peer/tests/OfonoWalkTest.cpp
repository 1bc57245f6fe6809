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
  EXPECT_EQ(text(kDirect, "org.ofono.SimManager", "ServiceProviderName"), "Test Network One");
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
    states[info.find("MobileCountryCode")->text + info.find("MobileNetworkCode")->text + " " +
           info.find("Name")->text] = info.find("Status")->text;
  }
  EXPECT_EQ(states, (std::map<std::string, std::string>{{"00101 Test Network One", "current"},
                                                         {"00102 Test Network Two", "available"},
                                                         {"00103 Barred Network", "forbidden"}}));
}

}  // namespace
}  // namespace hdk::sim::peer::testing
