#pragma once
// A modem on a hand-stepped clock with everything it writes collected.

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <string_view>

#include "modem/Modem.h"

namespace hdk::sim::testing {

inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

class ModemFixture : public ::testing::Test {
protected:
  // Unless a test says otherwise the network's clock reads 26/12/14 17:45:00
  // (+1 h) once bringUp() has run its five seconds.
  static constexpr const char* kNetworkStart = "26/12/14,17:44:55+04";

  explicit ModemFixture(ModemSettings settings = {}) : modem(clock, withNetworkTime(std::move(settings))) {
    modem.setOutput([this](std::string_view b) {
      output.append(b);
      ++writes;
    });
  }
  static ModemSettings withNetworkTime(ModemSettings settings) {
    if (settings.networkTime.empty()) settings.networkTime = kNetworkStart;
    return settings;
  }

  // Writes host bytes and returns what the modem answered at once.
  std::string send(std::string_view hostBytes) {
    output.clear();
    modem.write(hostBytes);
    return take();
  }
  std::string take() {
    std::string taken;
    taken.swap(output);
    return taken;
  }
  // Moves the clock on and returns what the modem wrote meanwhile.
  std::string advance(int ms) {
    clock.advance(Milliseconds(ms));
    modem.poll();
    return take();
  }
  // Echo off and PIN given, the SIM files ready and the network registered.
  void bringUp() {
    send("ATE0\r");
    send("AT+CPIN=\"1234\"\r");
    advance(5000);
  }

  ManualModemClock clock;
  Modem modem;
  std::string output;
  int writes = 0;  // the modem's outputs, each one write on the line
};

}  // namespace hdk::sim::testing
