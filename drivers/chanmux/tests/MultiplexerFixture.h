// A started multiplexer with the driver's three ports, against the scripted modem.
#pragma once

#include <gtest/gtest.h>

#include "MPXHead.h"
#include "ScriptedModem.h"
#include "SteppedEnvironment.h"

namespace chanmux::testing {

constexpr uint8_t kSignalsSent = kV24Rtc | kV24Rtr | kV24Dv;

// A plain object, so that a table of cases can build one per case.
struct MultiplexerRig {
  MultiplexerRig() { environment.attach(head, modem); }

  // The ports as the driver opens them: HDX1:, HDX2:, then the dial-up port.
  void openPorts() {
    hdx1 = head.openHandle();
    hdx1->setDlcis(1, 1, 1);
    hdx2 = head.openHandle();
    hdx2->setDlcis(9, 9, 9);
    com = head.openHandle();
    com->setDlcis(17, 41, 49);
  }

  void start() {
    openPorts();
    head.setMultiplexerMode(true);
    ASSERT_TRUE(head.MUXStart());
    mark = modem.writes.size();
  }

  std::vector<uint8_t> readAll(MPXOpenHead& handle) {
    std::vector<uint8_t> out(8192);
    out.resize(head.read(handle, out));
    return out;
  }

  std::vector<std::vector<uint8_t>> sentSinceStart() const { return modem.writesSince(mark); }

  ScriptedModem modem;
  SteppedEnvironment environment;
  SilentTraceLog trace;
  MPXHead head{modem, environment, trace};
  std::shared_ptr<MPXOpenHead> hdx1, hdx2, com;
  size_t mark = 0;
};

class MultiplexerFixture : public ::testing::Test, public MultiplexerRig {};

}  // namespace chanmux::testing
