// The library started against the simulated modem: jacket power, the SIM and
// its PIN, the configuration, and the failures on the way with their texts.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AtCommandsCGSMSQuery.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "win32/dbt.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/user.h"
#include "Library.h"
#include "LibraryFixture.h"
#include "hdk/Text.h"

namespace {

using Status = DeviceImpl::Status;

class DeviceStart : public LibraryFixture {
 protected:
  void start(hdk::sim::ModemSettings settings = {}) {
    startModem(std::move(settings));
    ASSERT_TRUE(GSM::initLibrary().isOk());
    libraryStarted_ = true;
  }
  bool reaches(int status) {
    return pumpUntil([&] { return GSM::device.getStatus() == status && !events.statuses.empty() &&
                                  events.statuses.back() == status; });
  }
  std::string text(const GSM::Result& result) { return hdk::toUtf8(result.getErrorMessage()); }

  DeviceEvents events;
};

hdk::sim::ModemSettings withoutPin() {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  return settings;
}

TEST_F(DeviceStart, WithoutAPinTheDevicePowersTheJacketAndRunsRegistered) {
  hostJacket();
  start(withoutPin());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 17}));
  EXPECT_TRUE(events.failures.empty());
  EXPECT_TRUE(jacket_->powered());
  EXPECT_TRUE(jacket_->interruptEnabled());
  EXPECT_TRUE(jacket_->interruptWakeup());
  // The configuration read back the registrations, the identity and the class.
  EXPECT_EQ(GSM::device.getNetStatus(GSM::Device::cGsm), 1);
  EXPECT_EQ(GSM::device.getGprsClass(), 2);  // "B"
  EXPECT_EQ(GSM::device.getBandMode(), 4);
  EXPECT_NE(channel_->written().find("AT+CREG=1;+CLIP=1;+COLP=1;+CGREG=1;+CCWA=1\r"), std::string::npos);
  // Registered: the signal and the operator follow.
  ASSERT_TRUE(pumpUntil([&] { return GSM::device.getSignalStrength() == 20; }));
  ASSERT_TRUE(pumpUntil([&] { return GSM::device.getInformation(GSM::Device::cOperatorNumeric) != nullptr; }));
  EXPECT_EQ(hdk::toUtf8(GSM::device.getInformation(GSM::Device::cOperatorNumeric)), "00101");
  EXPECT_EQ(hdk::toUtf8(GSM::device.getInformation(GSM::Device::cOperatorShortName)), "TestNet1");
  // The jacket's battery from the start-up query.
  EXPECT_EQ(GSM::device.getBatteryLevel(GSM::Device::cJacket), 80);
  // The handlers heard the registration, then the signal it brought.
  const auto at = [&](const std::string& entry) {
    return std::find(events.log.begin(), events.log.end(), entry) - events.log.begin();
  };
  EXPECT_LT(at("battery 1=80"), static_cast<long>(events.log.size()));
  EXPECT_LT(at("net 0=1"), at("signal 20"));
  EXPECT_LT(at("signal 20"), static_cast<long>(events.log.size()));
}

TEST_F(DeviceStart, TheInformationTextsAreReadFromTheModem) {
  hostJacket();
  start(withoutPin());
  ASSERT_TRUE(reaches(Status::cRunning));
  ASSERT_TRUE(GSM::device.updateInformation().isOk());
  const auto information = [](GSM::Device::Information item) {
    const WCHAR* text = GSM::device.getInformation(item);
    return text != nullptr ? hdk::toUtf8(text) : std::string();
  };
  // The firmware version is the last one reported.
  ASSERT_TRUE(pumpUntil([&] { return !information(GSM::Device::cFirmwareVersion).empty(); }));
  EXPECT_EQ(information(GSM::Device::cSerialNumber), "490154203237518");
  EXPECT_EQ(information(GSM::Device::cSubscriberIdentity), "001010123456789");
  EXPECT_EQ(information(GSM::Device::cFirmwareRevision), "HDX 2.31");
  EXPECT_EQ(information(GSM::Device::cFirmwareVersion), "2.31.07");
  EXPECT_EQ(information(GSM::Device::cHardwareVersion), "B2");
  EXPECT_EQ(information(GSM::Device::cOwnNumber), "+15550100");
}

TEST_F(DeviceStart, APinLockedSimWaitsForThePinAndRunsOnceItIsGiven) {
  hostJacket();
  start();
  ASSERT_TRUE(reaches(Status::cPinWanted)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 7, 13}));
  ASSERT_TRUE(GSM::device.enterPin(u"1234").isOk());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 7, 13, 15, 16, 17}));
  EXPECT_NE(channel_->written().find("AT+CPIN=\"1234\"\r"), std::string::npos);
  // The identity was read once the SIM opened.
  EXPECT_TRUE(events.failures.empty());
  EXPECT_EQ(GSM::device.getNetStatus(GSM::Device::cGsm), 1);
}

TEST_F(DeviceStart, WrongPinsAreReportedWithTheirTextUntilThePukWithANewPinRecovers) {
  hostJacket();
  start();
  ASSERT_TRUE(reaches(Status::cPinWanted));
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(GSM::device.enterPin(u"0000").isOk());
    ASSERT_TRUE(pumpUntil([&] { return events.failures.size() == static_cast<size_t>(attempt); }));
    ASSERT_TRUE(reaches(attempt < 3 ? Status::cPinWanted : Status::cPukWanted))
        << ::testing::PrintToString(events.statuses);
  }
  const GSM::Result& wrong = events.failures.front();
  EXPECT_EQ(wrong.functionCode(), 4104);
  EXPECT_EQ(wrong.source(), GSM::Result::cCmeError);
  EXPECT_EQ(wrong.errorCode(), 16u);  // 27.007: incorrect password
  EXPECT_EQ(text(wrong), "Your password was not accepted. Please try again.");

  ASSERT_TRUE(GSM::device.enterPuk(u"12345678", u"4321").isOk());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_NE(channel_->written().find("AT+CPIN=\"12345678\",\"4321\"\r"), std::string::npos);
  EXPECT_EQ(events.failures.size(), 3u);
}

TEST_F(DeviceStart, WithoutTheJacketThePowerFailureIsReportedAndTheStartCarriesOn) {
  // No jacket in the device manager: the power switch fails.
  start(withoutPin());
  ASSERT_TRUE(pumpUntil([&] { return !events.failures.empty(); }));
  const GSM::Result& failure = events.failures.front();
  EXPECT_EQ(failure.functionCode(), 4102);
  EXPECT_EQ(failure.errorCode(), 4228u);
  EXPECT_NE(text(failure).find("Your Halcyon Deck cannot be turned on"), std::string::npos) << text(failure);
  // The failure was reported as status 0; the ready device reports again.
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{0, 16, 17}));
}

TEST_F(DeviceStart, AModemThatFallsSilentIsTestedAndTheDeviceRunsAgain) {
  hostJacket();
  start(withoutPin());
  ASSERT_TRUE(reaches(Status::cRunning));
  // Only the query goes unanswered: a poll the driver writes at the same
  // moment must not take its place.
  channel_->silence("AT+CGSMS?");
  Command::submit(new AtCommands::CGSMSQuery());
  // The modem answers the driver's test: the SIM is checked again and the
  // device configured anew.
  ASSERT_TRUE(pumpUntil([&] { return events.statuses.size() >= 6 && events.statuses.back() == 17; }))
      << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 17, 9, 16, 17}));
  EXPECT_TRUE(events.failures.empty());
}

// An active driver entry: its port name and, for a plug-and-play driver, its identity.
void addActiveDriver(const std::u16string& key, const char16_t* name, const char16_t* pnpId) {
  HKEY entry = nullptr;
  const std::u16string path = u"Drivers\\Active\\" + key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr),
            ERROR_SUCCESS);
  for (auto [value, text] : {std::pair{u"Name", name}, std::pair{u"PnpId", pnpId}}) {
    if (text == nullptr) continue;
    const DWORD bytes = static_cast<DWORD>((std::u16string(text).size() + 1) * sizeof(char16_t));
    RegSetValueExW(entry, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  }
  RegCloseKey(entry);
}

// The platform's notice that a port arrived, as the receiver window gets it.
void portArrived(const std::u16string& name) {
  std::vector<BYTE> notice(sizeof(DEV_BROADCAST_PORT_W) + name.size() * sizeof(WCHAR));
  auto* port = reinterpret_cast<DEV_BROADCAST_PORT_W*>(notice.data());
  port->dbcp_size = static_cast<DWORD>(notice.size());
  port->dbcp_devicetype = DBT_DEVTYP_PORT;
  std::copy(name.begin(), name.end(), port->dbcp_name);
  port->dbcp_name[name.size()] = 0;
  SendMessageW(EventReceiver::get().getWindow(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(port));
}

TEST_F(DeviceStart, AJacketPutBackStartsTheDeviceAgain) {
  // Built-in drivers without an identity come first, as on the handheld.
  addActiveDriver(u"01", u"COM1:", nullptr);
  addActiveDriver(u"02", u"COM2:", nullptr);
  addActiveDriver(u"03", u"COM3:", u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  hostJacket();
  start(withoutPin());
  ASSERT_TRUE(reaches(Status::cRunning));
  // The jacket was pulled: the AT channel failed.
  DeviceImpl::get()->setStatus(Status::cChannelFailed);
  portArrived(u"COM2:");  // another port: nothing happens
  EXPECT_EQ(GSM::device.getStatus(), Status::cChannelFailed);
  portArrived(u"COM3:");
  ASSERT_TRUE(pumpUntil([&] { return events.statuses.size() == 6 && GSM::device.getStatus() == Status::cRunning; }))
      << ::testing::PrintToString(events.statuses);
  // The restart itself is not reported; the running device is.
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 17, 4, 16, 17}));
}

// The multiplexer driver's side of the PIN gate on the dial-up port.
class PinGate {
 public:
  PinGate()
      : opened_(CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN")),
        granted_(CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS")),
        refused_(CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_FAILURE")) {}
  ~PinGate() {
    for (HANDLE event : {opened_, granted_, refused_}) CloseHandle(event);
  }
  void open() { SetEvent(opened_); }
  // "granted", "refused" or "" when no answer came.
  std::string answer() {
    if (WaitForSingleObject(granted_, 0) == WAIT_OBJECT_0) return "granted";
    if (WaitForSingleObject(refused_, 0) == WAIT_OBJECT_0) return "refused";
    return "";
  }

 private:
  HANDLE opened_;
  HANDLE granted_;
  HANDLE refused_;
};

TEST_F(DeviceStart, ADialUpOpenWaitsForThePinAndEachOpenGetsItsOwnAnswer) {
  PinGate gate;
  hostJacket();
  start();
  ASSERT_TRUE(reaches(Status::cPinWanted));
  gate.open();
  pumpFor(100);
  EXPECT_EQ(gate.answer(), "");  // held while the PIN is wanted
  ASSERT_TRUE(GSM::device.enterPin(u"1234").isOk());
  ASSERT_TRUE(reaches(Status::cRunning));
  EXPECT_EQ(gate.answer(), "granted");
  // Running: an open is granted at once.
  gate.open();
  ASSERT_TRUE(pumpUntil([&] { return gate.answer() == "granted"; }));
  // The device ready again with no open waiting leaves no answer behind.
  DeviceImpl::get()->setStatus(Status::cReady);
  ASSERT_TRUE(reaches(Status::cRunning));
  EXPECT_EQ(gate.answer(), "");
  // An open held while the PIN is wanted is refused once the SIM is gone.
  DeviceImpl::get()->setStatus(Status::cPinWanted);
  gate.open();
  pumpFor(100);
  EXPECT_EQ(gate.answer(), "");
  DeviceImpl::get()->setStatus(Status::cNoSim);
  EXPECT_EQ(gate.answer(), "refused");
}

TEST_F(DeviceStart, AConfigurationTheModemRefusesLeavesTheDeviceOutOfOrder) {
  hostJacket();
  startModem(withoutPin());
  channel_->refuse("AT+CMGF=1;+CNMI=1,1,2,1;+CSDH=1;_QSQI=1");
  ASSERT_TRUE(GSM::initLibrary().isOk());
  libraryStarted_ = true;
  ASSERT_TRUE(pumpUntil([&] { return !events.failures.empty(); }));
  // Without message indications the device does not run, and no identity was read.
  EXPECT_EQ(events.failures.front().functionCode(), 4102);
  EXPECT_FALSE(events.failures.front().isOk());
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 0}));
  EXPECT_EQ(GSM::device.getStatus(), Status::cOutOfOrder);
  EXPECT_EQ(channel_->written().find("+CIMI"), std::string::npos);
}

TEST_F(DeviceStart, WithoutASimTheDeviceStopsAtNoSim) {
  hostJacket();
  hdk::sim::ModemSettings settings;
  settings.simInserted = false;
  start(settings);
  ASSERT_TRUE(reaches(Status::cNoSim)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 7, 11}));
  EXPECT_EQ(channel_->written().find("AT+CPIN?"), std::string::npos);
  // A service asked for now waits for the device.
  EXPECT_TRUE(GSM::executeService(GSM::cPhone).isOk());
  EXPECT_FALSE(GSM::serviceLoaded(GSM::cPhone));
}

TEST_F(DeviceStart, AChannelThatCannotOpenFailsTheDeviceWithItsCause) {
  hostJacket();
  startModem(withoutPin());
  channel_->openFails = true;
  ASSERT_TRUE(GSM::initLibrary().isOk());
  libraryStarted_ = true;
  ASSERT_TRUE(pumpUntil([&] { return !events.failures.empty(); }));
  EXPECT_EQ(events.failures.front().errorCode(), 4210u);
  EXPECT_EQ(GSM::device.getStatus(), Status::cOutOfOrder);
  EXPECT_EQ(events.statuses.back(), 0);
}

}  // namespace
