#include "OfonoBench.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hdk::sim::peer::testing {
namespace {

// A bus of the system kind (oFono only talks on one) that lets every local
// client own names and talk to everyone: nobody but the test reaches it.
std::string busConfiguration(const std::string& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>system</type>\n"
         "  <listen>unix:path=" + socket + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\"/>\n"
         "    <allow receive_sender=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

bool holds(const DbusValue& list, const std::string& text) {
  return std::any_of(list.items.begin(), list.items.end(), [&](const DbusValue& v) { return v.text == text; });
}

std::string tail(const std::string& path, std::size_t lines) {
  std::ifstream in(path);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += all[i] + "\n";
  return out;
}

}  // namespace

void OfonoBench::SetUp() {
  // The project's install step (tools/install-deps.sh) brings both.
  ASSERT_TRUE(onPath("ofonod")) << "oFono is not installed: run tools/install-deps.sh";
  ASSERT_TRUE(onPath("dbus-daemon")) << "D-Bus is not installed: run tools/install-deps.sh";
  std::string pattern = (std::filesystem::temp_directory_path() / "hdk-peer-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;

  std::ofstream(folder_ + "/bus.conf") << busConfiguration(folder_ + "/bus");
  busDaemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + folder_ + "/bus.conf", "--nofork", "--nopidfile",
                               "--print-address=1"},
      std::map<std::string, std::string>{}, folder_ + "/bus.log");
  const std::string address = busDaemon_->readLine();
  ASSERT_FALSE(address.empty()) << tail(folder_ + "/bus.log", 20);

  std::vector<std::string> modemCommand{HDK_MODEM_PROGRAM};
  modemCommand.insert(modemCommand.end(), modemOptions_.begin(), modemOptions_.end());
  modem_ = std::make_unique<ChildProcess>(modemCommand, std::map<std::string, std::string>{}, folder_ + "/modem.log");
  const std::string banner = modem_->readLine();
  ASSERT_EQ(banner.rfind("pty: ", 0), 0u) << banner;
  relay_ = std::make_unique<TerminalRelay>(banner.substr(5));

  std::filesystem::create_directory(folder_ + "/storage");
  const std::string port = std::to_string(relay_->port());
  std::ofstream(folder_ + "/modems.conf") << "[direct]\nAddress=127.0.0.1\nPort=" << port
                                          << "\n\n[muxed]\nAddress=127.0.0.1\nPort=" << port
                                          << "\nMultiplexer=internal\n";
  ofono_ = std::make_unique<ChildProcess>(
      // No hardware discovery and no Bluetooth: only the configured modems.
      std::vector<std::string>{"ofonod", "--nodetach", "--noplugin=udevng,bluez5,hfp_bluez5,hfp_ag_bluez5,"
                                                       "dun_gw_bluez5,sap,connman,upower"},
      std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", address},
                                         {"OFONO_PHONESIM_CONFIG", folder_ + "/modems.conf"},
                                         {"OFONO_AT_DEBUG", "1"}},
      folder_ + "/ofono.log", true,
      // oFono keeps settings and unsent messages under a fixed folder and
      // takes them up on its next start: each test gets an empty one.
      std::map<std::string, std::string>{{folder_ + "/storage", "/var/lib/ofono"}});
  bus_ = std::make_unique<DbusClient>(address);
  ASSERT_TRUE(bus_->waitUntil([&] {
    try {
      const auto modems = call("/", "org.ofono.Manager", "GetModems");
      return !modems.empty() && modems[0].items.size() == 2;
    } catch (const DbusError&) {
      return false;  // not on the bus yet
    }
  })) << "oFono did not list its modems";
}

void OfonoBench::TearDown() {
  if (HasFailure() && !folder_.empty()) {
    std::cerr << "--- oFono's log, last lines ---\n" << tail(folder_ + "/ofono.log", 120);
  }
  bus_.reset();
  ofono_.reset();
  relay_.reset();
  if (modem_) modem_->write("quit\n");
  modem_.reset();
  busDaemon_.reset();
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

std::vector<DbusValue> OfonoBench::call(const std::string& path, const std::string& interface,
                                        const std::string& method, const std::vector<DbusArgument>& args) {
  return bus_->call(kOfono, path, interface, method, args);
}

std::optional<DbusValue> OfonoBench::properties(const std::string& path, const std::string& interface) {
  try {
    auto reply = call(path, interface, "GetProperties");
    if (reply.empty()) return std::nullopt;
    return reply[0];
  } catch (const DbusError&) {
    return std::nullopt;
  }
}

std::optional<DbusValue> OfonoBench::property(const std::string& path, const std::string& interface,
                                              const std::string& name) {
  const auto all = properties(path, interface);
  const DbusValue* value = all ? all->find(name) : nullptr;
  if (!value) return std::nullopt;
  return *value;
}

std::string OfonoBench::text(const std::string& path, const std::string& interface, const std::string& name) {
  const auto value = property(path, interface, name);
  return value ? value->text : "<absent>";
}

void OfonoBench::setProperty(const std::string& path, const std::string& interface, const std::string& name,
                             const DbusArgument& value) {
  call(path, interface, "SetProperty", {DbusArgument::string(name), value});
}

::testing::AssertionResult OfonoBench::waitFor(const std::string& path, const std::string& interface,
                                               const std::string& name, bool value) {
  std::optional<DbusValue> last;
  if (bus_->waitUntil([&] {
        last = property(path, interface, name);
        return last && last->type == 'b' && last->number == (value ? 1 : 0);
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " " << interface << "." << name << " never became "
                                       << (value ? "true" : "false");
}

::testing::AssertionResult OfonoBench::waitFor(const std::string& path, const std::string& interface,
                                               const std::string& name, const std::string& value) {
  std::optional<DbusValue> last;
  if (bus_->waitUntil([&] {
        last = property(path, interface, name);
        return last && last->text == value;
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " " << interface << "." << name << " never became \"" << value
                                       << "\" (last \"" << (last ? last->text : "absent") << "\")";
}

::testing::AssertionResult OfonoBench::waitForInterface(const std::string& path, const std::string& interface) {
  if (bus_->waitUntil([&] {
        const auto interfaces = property(path, "org.ofono.Modem", "Interfaces");
        return interfaces && holds(*interfaces, interface);
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " never offered " << interface;
}

void OfonoBench::powerOnAndUnlock(const std::string& path) {
  setProperty(path, "org.ofono.Modem", "Powered", DbusArgument::variant(true));
  ASSERT_TRUE(waitFor(path, "org.ofono.Modem", "Powered", true));
  ASSERT_TRUE(waitFor(path, "org.ofono.SimManager", "PinRequired", std::string("pin")));
  // The card's number is read before the PIN (its file is readable always).
  EXPECT_EQ(text(path, "org.ofono.SimManager", "CardIdentifier"), "8900101234567890123");
  call(path, "org.ofono.SimManager", "EnterPin", {DbusArgument::string("pin"), DbusArgument::string(kPin)});
  // After a PIN, oFono's 27.007 SIM driver waits for a modem's own notice
  // that the SIM has finished starting; 27.007 defines none, and this modem
  // (like any plain 27.007 modem) sends none, so oFono stays in its PIN step.
  // A user of oFono gets past it by waiting until the SIM has started (its
  // files answer "SIM busy" until then, and oFono reads them only once) and
  // switching the modem off and on: the SIM stays unlocked, "+CPIN: READY"
  // answers the first query, and oFono reads the SIM and goes on.
  ASSERT_TRUE(bus_->waitUntil([&] { return control("sim-files") == "ok ready"; }))
      << "the simulated SIM never finished starting";
  setProperty(path, "org.ofono.Modem", "Powered", DbusArgument::variant(false));
  ASSERT_TRUE(waitFor(path, "org.ofono.Modem", "Powered", false));
  setProperty(path, "org.ofono.Modem", "Powered", DbusArgument::variant(true));
  ASSERT_TRUE(waitFor(path, "org.ofono.Modem", "Powered", true));
}

void OfonoBench::bringOnline() {
  ASSERT_NO_FATAL_FAILURE(powerOnAndUnlock(kDirect));
  ASSERT_TRUE(waitFor(kDirect, "org.ofono.SimManager", "PinRequired", std::string("none")));
  ASSERT_TRUE(waitForInterface(kDirect, "org.ofono.MessageManager"));
  setProperty(kDirect, "org.ofono.Modem", "Online", DbusArgument::variant(true));
  ASSERT_TRUE(waitFor(kDirect, "org.ofono.Modem", "Online", true));
  ASSERT_TRUE(waitFor(kDirect, "org.ofono.NetworkRegistration", "Status", std::string("registered")));
}

void OfonoBench::dialAnswerAndHangUp(const std::string& modem) {
  const auto dialled = call(modem, "org.ofono.VoiceCallManager", "Dial",
                            {DbusArgument::string("+15550111"), DbusArgument::string("")});
  ASSERT_EQ(dialled.size(), 1u);
  const std::string outgoing = dialled[0].text;
  ASSERT_TRUE(waitFor(outgoing, "org.ofono.VoiceCall", "State", std::string("alerting")));
  EXPECT_EQ(control("calls"), "ok 1,0,3,0,+15550111");  // outgoing, alerting, voice
  EXPECT_EQ(control("answer"), "ok");
  ASSERT_TRUE(waitFor(outgoing, "org.ofono.VoiceCall", "State", std::string("active")));
  EXPECT_EQ(control("calls"), "ok 1,0,0,0,+15550111");
  const std::size_t beforeHangUp = bus_->mark();
  call(outgoing, "org.ofono.VoiceCall", "Hangup");
  EXPECT_TRUE(callRemoved(beforeHangUp, outgoing));
  EXPECT_EQ(control("calls"), "ok");
}

void OfonoBench::ringIn(std::string& incoming) {
  const std::size_t beforeRing = bus_->mark();
  EXPECT_EQ(control("call +15550122"), "ok 1");
  const auto added = bus_->waitForSignal(beforeRing, [](const DbusSignal& s) { return s.member == "CallAdded"; });
  ASSERT_TRUE(added) << "oFono showed no incoming call";
  incoming = added->args.at(0).text;
  ASSERT_TRUE(waitFor(incoming, "org.ofono.VoiceCall", "State", std::string("incoming")));
  EXPECT_EQ(text(incoming, "org.ofono.VoiceCall", "LineIdentification"), "+15550122");
}

bool OfonoBench::callRemoved(std::size_t from, const std::string& path) {
  return bus_->waitForSignal(from, [&](const DbusSignal& s) {
    return s.member == "CallRemoved" && !s.args.empty() && s.args[0].text == path;
  }).has_value();
}

std::string OfonoBench::control(const std::string& command) {
  modem_->write(command + "\n");
  return modem_->readLine();
}

}  // namespace hdk::sim::peer::testing
