#pragma once
// oFono on a private message bus, driving the simulated modem on a
// pseudo-terminal. oFono reaches the modem through its phone-simulator
// driver, which speaks plain 27.007 over TCP (a relay carries it to the
// terminal) and offers its own 27.010 multiplexer: the modem "/direct" talks
// in command mode, "/muxed" through the multiplexer, both to the same modem.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "peer/ChildProcess.h"
#include "peer/DbusClient.h"
#include "peer/TerminalRelay.h"

namespace hdk::sim::peer::testing {

inline constexpr const char* kOfono = "org.ofono";
inline constexpr const char* kDirect = "/direct";
inline constexpr const char* kMuxed = "/muxed";
inline constexpr const char* kPin = "1234";  // the simulated SIM's PIN

class OfonoBench : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // oFono's D-Bus API.
  std::vector<DbusValue> call(const std::string& path, const std::string& interface, const std::string& method,
                              const std::vector<DbusArgument>& args = {});
  // An interface's properties (a{sv}); nothing while the interface is absent.
  std::optional<DbusValue> properties(const std::string& path, const std::string& interface);
  std::optional<DbusValue> property(const std::string& path, const std::string& interface, const std::string& name);
  // A property's text (strings and object paths), "<absent>" without it.
  std::string text(const std::string& path, const std::string& interface, const std::string& name);
  void setProperty(const std::string& path, const std::string& interface, const std::string& name,
                   const DbusArgument& value);
  // Waits for a property to reach a value (a boolean, or a string).
  ::testing::AssertionResult waitFor(const std::string& path, const std::string& interface, const std::string& name,
                                     bool value);
  ::testing::AssertionResult waitFor(const std::string& path, const std::string& interface, const std::string& name,
                                     const std::string& value);
  ::testing::AssertionResult waitForInterface(const std::string& path, const std::string& interface);

  // Powers the command-mode modem on, enters the PIN and brings it online,
  // registered on the home network.
  void bringOnline();
  // Powers a modem on and enters the PIN, then goes round oFono's wait for
  // the SIM-ready notice (see the .cpp).
  void powerOnAndUnlock(const std::string& path);

  // Dials "+15550111" on `modem`; the far end answers; the host hangs up.
  // Checks oFono's call states and the network's call list on the way.
  void dialAnswerAndHangUp(const std::string& modem);
  // The network rings from "+15550122": oFono shows an incoming call with
  // that number, whose object path is stored in `incoming`.
  void ringIn(std::string& incoming);
  // Waits for oFono to drop the call at `path` (a signal after `from`).
  bool callRemoved(std::size_t from, const std::string& path);

  // The simulated modem's control channel: one command, its one-line answer.
  std::string control(const std::string& command);

  std::unique_ptr<DbusClient> bus_;
  // Options of the simulated modem's program, set before SetUp.
  std::vector<std::string> modemOptions_;

private:
  std::string folder_;
  std::unique_ptr<ChildProcess> busDaemon_;
  std::unique_ptr<ChildProcess> modem_;
  std::unique_ptr<TerminalRelay> relay_;
  std::unique_ptr<ChildProcess> ofono_;
};

}  // namespace hdk::sim::peer::testing
