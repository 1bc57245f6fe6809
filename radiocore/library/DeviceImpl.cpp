/*
 * Drives the modem through its statuses and tells the registered handlers about them. setStatus is
 * the hub: it stores the new status, then starts or stops the driver, timers and modules that go
 * with it. A start runs from powerUp through the SIM readiness poll and the PIN query to cReady,
 * where submitConfiguration opens a waiting service and answers a waiting dial-up port. Failures
 * that end a start meet in failDevice, which clears the cached values and shows the device as out
 * of order. While hold_ is set, status_ goes on changing but reportStatus stays silent.
 */
#include "DeviceImpl.h"

#include "AtCommandsBLS.h"
#include "AtCommandsCPIN.h"
#include "AtCommandsCPINQuery.h"
#include "AtCommandsCSQ.h"
#include "AtCommandsConfiguration.h"
#include "AtCommandsInformation.h"
#include "CallListRefresh.h"
#include "CellBroadcastImpl.h"
#include "ComPortMonitor.h"
#include "DataSessions.h"
#include "Driver.h"
#include "Event.h"
#include "Io.h"
#include "JacketPower.h"
#include "Library.h"
#include "LibraryChannel.h"
#include "MainPreferencesImpl.h"
#include "NetworkSettingsCommands.h"
#include "NetworkServicesLink.h"
#include "SecretWipe.h"
#include "ResultCodes.h"
#include "ServiceModuleList.h"
#include "ServiceTable.h"
#include "SimPhoneBook.h"
#include "SimToolkitImpl.h"
#include "SleepState.h"
#include "SmsImpl.h"
#include "VoiceMailboxQuery.h"
#include "CallbackForwarder.h"
#include "win32/errors.h"
#include "win32/system.h"

namespace {

// Texts and causes of the library.
constexpr UINT kNotRespondingMessage = 4268;
constexpr DWORD kCannotTurnOn = 4228;
constexpr UINT kInsertSimMessage = 4233;
constexpr UINT kBatteryLow = 4519;
constexpr UINT kBatteryVeryLow = 4520;
constexpr UINT kBatteryCriticallyLow = 4521;
constexpr short kStartFunction = 4102;

constexpr uint32_t kPowerStatusPeriodMs = 60000;
constexpr uint32_t kSimPollMs = 500;
constexpr uint32_t kSimFilesPollMs = 5000;
constexpr uint32_t kPowerDownPauseMs = 3000;
constexpr uint32_t kRestartPauseMs = 7000;
// In seconds; taken when the system cannot tell the present idle timeout.
constexpr DWORD kDefaultIdleTimeout = 60;

// 27.007 +CREG <stat>.
constexpr int kRegisteredHome = 1;
constexpr int kRegisteredRoaming = 5;
// 27.007 +CSQ <rssi> 99: not known or not detectable; 0 to 31 are levels.
constexpr int kRssiMax = 31;
// 27.007 +CBC <bcs>.
constexpr int kBcsOnBattery = 0;
constexpr int kBcsCharging = 1;

bool isRegistered(int stat) { return stat == kRegisteredHome || stat == kRegisteredRoaming; }

DeviceImpl theDevice;

// The handlers hear of a data session on the user-interface thread.
class DataConnectionEvent : public Event {
 public:
  explicit DataConnectionEvent(bool active) : active_(active) {}
  // The event deletes itself here, so it must come from the heap and be posted once.
  void dispatch() override {
    if (DeviceImpl* device = DeviceImpl::get()) device->reportDataConnectionChanged(active_);
    delete this;
  }

 private:
  bool active_;
};

}  // namespace

namespace GSM {

Device& device = theDevice;

// registered_ stays false when the list could not take the handler, and the destructor then leaves
// the list alone.
DeviceEventHandler::DeviceEventHandler() { registered_ = theDevice.addHandler(this); }

DeviceEventHandler::~DeviceEventHandler() {
  if (registered_) theDevice.removeHandler(this);
}

}  // namespace GSM

DeviceImpl::DeviceImpl() { reset(false); }

// The timers stop themselves when still armed.
DeviceImpl::~DeviceImpl() { wipeSecret(cachedPin_); }

DeviceImpl* DeviceImpl::get() { return &theDevice; }

template <typename Event>
void DeviceImpl::tell(Event event) {
  // A snapshot, so that a handler removed during the round is skipped and one
  // added waits for the next event.
  PointerArray<GSM::DeviceEventHandler> round;
  for (int i = 0; i < handlers_.count(); ++i) {
    if (!round.append(handlers_.at(i))) break;
  }
  for (int i = 0; i < round.count(); ++i) {
    GSM::DeviceEventHandler* handler = round.at(i);
    if (handlers_.indexOf(handler) >= 0) event(*handler);
  }
}

// The first handler starts the power-status readings, each of which arms the next; removing the
// last one stops them.
bool DeviceImpl::addHandler(GSM::DeviceEventHandler* handler) {
  if (!handlers_.append(handler)) return false;
  if (handlers_.count() == 1) refreshPowerStatus();
  return true;
}

void DeviceImpl::removeHandler(GSM::DeviceEventHandler* handler) {
  if (!handlers_.remove(handler)) return;
  if (handlers_.count() == 0) {
    powerStatusTimer_.stop();
    simReadinessTimer_.stop();
  }
}

int DeviceImpl::getBatteryLevel(Battery battery) { return battery == cJacket ? jacketBattery_ : handheldBattery_; }

bool DeviceImpl::isCharging(Battery battery) {
  return battery == cJacket ? jacketBatteryStatus_ == kBcsCharging : handheldCharging_;
}

// Asks the driver's channel each time. No driver or a failed query counts as not active.
bool DeviceImpl::isGprsConnectionActive() {
  Driver* driver = Driver::get();
  bool active = false;
  return driver != nullptr && driver->getStream().getChannel().isGprsActive(active).isOk() && active;
}

bool DeviceImpl::isDataSessionActive() { return GSM::Statistics::isDataConnectionActive(); }

GSM::Result DeviceImpl::setBandMode(int mode) { return submitBandMode(mode); }
GSM::Result DeviceImpl::setGprsClass(int gprsClass) { return submitGprsClass(gprsClass); }
GSM::Result DeviceImpl::setSmsService(int service) { return submitSmsService(service); }
GSM::Result DeviceImpl::requestClnmi(int on) { return submitClnmi(on); }

const WCHAR* DeviceImpl::getInformation(Information item) {
  if (item < 0 || item >= kInformationCount) return nullptr;
  return information_[item].getText();
}

GSM::Result DeviceImpl::updateInformation() {
  GSM::Result result(0);
  result = Command::submit(new AtCommands::Information(cAllInformation));
  return result;
}

// The status changes only once the command is accepted. In cPinChecking, signalFailure answers a
// failure by asking for the PIN state again, so setting it for a command that was never queued
// would leave the device waiting.
GSM::Result DeviceImpl::enterPin(const WCHAR* pin) {
  GSM::Result result = Command::submit(new AtCommands::CPIN(nullptr, pin, false));
  if (result.isOk()) setStatus(cPinChecking);
  return result;
}

GSM::Result DeviceImpl::enterPuk(const WCHAR* puk, const WCHAR* newPin) {
  GSM::Result result = Command::submit(new AtCommands::CPIN(puk, newPin, false));
  if (result.isOk()) setStatus(cPinChecking);
  return result;
}

// Clears the cached values and shows the handlers an out-of-order device, but the driver goes on
// running and status_ keeps its real value.
GSM::Result DeviceImpl::clearState() {
  reset(true);
  holdAndReportOutOfOrder();
  return GSM::Result();
}

void DeviceImpl::reportStatus() {
  if (hold_) return;
  tell([](GSM::DeviceEventHandler& handler) { handler.eventStatusChanged(); });
}

// Shows cOutOfOrder for one round only: handlers that call getStatus during it read 0, then the
// real status returns. With cNoSim they read 0 while status_ goes back to 11. hold_ is set last
// and keeps reportStatus quiet until a path such as cReady, cSimInserted or deferService clears
// it.
void DeviceImpl::holdAndReportOutOfOrder() {
  if (hold_) return;
  const int kept = status_;
  status_ = cOutOfOrder;
  tell([](GSM::DeviceEventHandler& handler) { handler.eventStatusChanged(); });
  status_ = kept;
  hold_ = true;
}

// With no other service waiting, the start service takes the slot, so that submitConfiguration
// opens it at the next cReady. A service already waiting is not displaced.
void DeviceImpl::closeModules() {
  ServiceModuleList::get().unloadAll(ServiceModuleList::cAllButStatusStrip);
  if (pendingService_ == kNoService) pendingService_ = startService_;
}

void DeviceImpl::stopDriver() {
  if (driver_) driver_->stopAndWait();
}

// Cases that break reach the report at the end; those that return have already made theirs. A
// nested call may replace status_ or set hold_ first, so the report shows the state after the
// case's work, or nothing at all.
void DeviceImpl::setStatus(int status) {
  const int previous = status_;
  status_ = status;
  // However a call ends, the handheld may switch itself off again.
  if (previous == cCallInProgress && status != cCallInProgress) restoreIdleTimeouts();
  switch (status) {
    case cNotResponding:
      GSM::Statistics::endSession();
      simReadinessTimer_.stop();
      closeModules();
      restoreIdleTimeouts();
      stopDriver();
      GSM::Io::showErrorMessage(kNotRespondingMessage);
      break;
    case cPoweringDown:
      // The modem needs its pauses before it is stopped and powered again;
      // they pass on timers, not on this thread.
      hold_ = false;
      GSM::Statistics::endSession();
      simReadinessTimer_.stop();
      closeModules();
      restoreIdleTimeouts();
      reportStatus();
      // A restart still pending from an earlier power-down would otherwise call powerUp in the
      // middle of this one's pause.
      restartTimer_.stop();
      powerDownTimer_.start(kPowerDownPauseMs);
      return;
    case cChannelFailed:
      simReadinessTimer_.stop();
      restoreIdleTimeouts();
      stopDriver();
      break;
    case cJacketBack:
      // Set before powerUp, so that the return of the jacket brings no "powering up" report.
      hold_ = true;
      powerUp();
      break;
    case cPoweringUp:
      powerUp();
      break;
    case cNotRegistered:
    case cBackInService:
      querySimReadiness();
      break;
    case cSuspending:
      simReadinessTimer_.stop();
      resetNetworkServiceStates();
      simState_ = cSimUnknown;
      break;
    case cWokenWithoutModem:
      // Reported before the work, because powerUp replaces status_ with cPoweringUp.
      reportStatus();
      simReadinessTimer_.stop();
      restoreIdleTimeouts();
      stopDriver();
      reset(true);
      if (SimToolkitImpl* toolkit = SimToolkitImpl::get()) toolkit->clearMainMenu();
      powerUp();
      return;
    case cNoSim:
      GSM::Statistics::endSession();
      simReadinessTimer_.stop();
      closeModules();
      restoreIdleTimeouts();
      reset(true);
      if (SimToolkitImpl* toolkit = SimToolkitImpl::get()) toolkit->clearMainMenu();
      // Coming from cNotRegistered, the report below gives cNoSim itself, unless hold_ is already
      // set. From any other status the handlers see the device out of order and then hear no more
      // until hold_ is cleared.
      if (previous != cNotRegistered) holdAndReportOutOfOrder();
      grantPendingPort(false);
      break;
    case cSimInserted:
      simState_ = cSimArrived;
      // cSimInserted is passed through at once: onSimReadiness goes on to the PIN query only from
      // cNotRegistered or cBackInService.
      status_ = cNotRegistered;
      hold_ = false;
      querySimReadiness();
      break;
    case cPinWanted:
    case cPukWanted:
      // True only when the device was ready before, so a first PIN request closes nothing. reset
      // clears the flag, and a repeated request does not close the modules again.
      if (configured_) {
        closeModules();
        reset(true);
      }
      break;
    case cReady:
      hold_ = false;
      configured_ = true;
      configurationRepeated_ = false;
      submitConfiguration();
      break;
    default:
      break;
  }
  reportStatus();
}

// Runs on entering cReady. The waiting service and the waiting port are served only when the
// command was accepted; otherwise the port is refused before the device fails.
void DeviceImpl::submitConfiguration() {
  GSM::Result result(kStartFunction);
  result = Command::submit(new AtCommands::Configuration());
  if (result.isOk()) {
    if (pendingService_ != kNoService) {
      const int service = pendingService_;
      // Emptied before the call, so that a service deferred from within it is not overwritten.
      pendingService_ = kNoService;
      GSM::executeService(static_cast<GSM::ServiceId>(service));
    }
    grantPendingPort(true);
  } else {
    grantPendingPort(false);
    failDevice(result);
  }
}

void DeviceImpl::grantPendingPort(bool grant) {
  // The monitor drops an answer that no open waits for, so that it cannot
  // decide a later open.
  ComPortMonitor::get().authorize(grant);
}

// Second step of cPoweringDown: the driver stops 3 seconds after the request, and powerUp follows
// 7 seconds later, 10 seconds in all.
void DeviceImpl::afterPowerDownPause() {
  stopDriver();
  reset(true);
  if (SimToolkitImpl* toolkit = SimToolkitImpl::get()) toolkit->clearMainMenu();
  restartTimer_.start(kRestartPauseMs);
}

void DeviceImpl::afterRestartPause() { powerUp(); }

void DeviceImpl::powerUp() {
  GSM::Result result(kStartFunction);
  if (!JacketPower::switchOn()) {
    failDevice(GSM::Result(kStartFunction, kCannotTurnOn, GSM::Result::cStringId));
  }
  if (!driver_) {
    driver_ = std::make_unique<Driver>(getLibraryChannel(), AtStreamListener::library(), getUnsolicitedChannel());
  }
  // A driver that ended on its own (a failed open) is joined before it starts
  // again. One still running is started again too: only its start leads the
  // device from powering up to ready, and a device that failed while the
  // driver ran (a SIM too busy for the phone book's check) would otherwise
  // show "Starting up" for good.
  driver_->stopAndWait();
  result = driver_->start();
  if (!result.isOk()) {
    failDevice(result);
    return;
  }
  // Assigned directly: setStatus(cPoweringUp) would call powerUp again without end. Callers that
  // want the handlers told do so themselves.
  status_ = cPoweringUp;
  refreshPowerStatus();
}

// The handlers hear of the lost network and signal, but not of the cleared information texts. The
// registrations go first, because setSignal drops the level to 0 only when neither network is
// registered. The constructor and shutdown pass false and leave the network service states alone.
void DeviceImpl::reset(bool withServices) {
  bandMode_ = 0;
  gprsClass_ = 0;
  smsService_ = -1;
  setNetStatus(cGsm, 0);
  setNetStatus(cGprs, 0);
  setSignal(0, 0);
  configured_ = false;
  imsi_.clear();
  wipeSecret(cachedPin_);
  simState_ = cSimUnknown;
  if (withServices) resetNetworkServiceStates();
  for (StringBuffer& text : information_) text.clear();
}

// The order matters: reset first, so that handlers find no old values; then the out-of-order
// round, which puts the former status back; then status_ for good; and last the cause.
void DeviceImpl::failDevice(const GSM::Result& failure) {
  reset(true);
  simReadinessTimer_.stop();
  restoreIdleTimeouts();
  holdAndReportOutOfOrder();
  status_ = cOutOfOrder;
  tell([&failure](GSM::DeviceEventHandler& handler) { handler.eventFailure(failure); });
}

void DeviceImpl::onConfigurationFailed(const GSM::Result& failure) {
  const bool silent = failure.errorCode() == ResultCodes::kDeviceNotResponding && failure.source() == GSM::Result::cStringId;
  if (silent && status_ != cReady) return;  // the device has moved on: a recovery leads it back to ready
  // One repeat for each entry into cReady, which clears the flag. A second silent failure, or any
  // other error at once, fails the device.
  if (silent && !configurationRepeated_) {
    configurationRepeated_ = true;
    GSM::Result result(kStartFunction);
    result = Command::submit(new AtCommands::Configuration());
    if (result.isOk()) return;
    failDevice(result);
    return;
  }
  failDevice(failure);
}

void DeviceImpl::setNetStatus(int net, int stat) {
  if (net == cGsm) {
    gsmRegistration_ = stat;
    if (isRegistered(stat)) {
      Command::submit(new AtCommands::CSQ(false));
    } else {
      // 5 also lies outside this range but has been handled as registered above. Losing the
      // network during a call or while suspending calls for a check of the call, as its end may
      // not have been reported.
      if (stat >= 0 && stat <= 4 && (status_ == cCallInProgress || status_ == cSuspending)) {
        submitCallIndexCheck();
        if (CellBroadcastImpl* broadcast = CellBroadcastImpl::get()) broadcast->setFolderAvailable(false);
      }
      setSignal(0, 0);
    }
  } else {
    gprsRegistration_ = stat;
    // Applies the present level again under the new registration: it stays as it is while either
    // network is registered and becomes 0 when none is.
    setSignal(smoothedSignal_, bitErrorRate_);
  }
  const Net which = net == cGsm ? cGsm : cGprs;
  tell([which](GSM::DeviceEventHandler& handler) { handler.eventNetStatusChanged(which); });
}

void DeviceImpl::setSignal(int rssi, int ber) {
  rawSignal_ = rssi;
  if (rssi < 0 || rssi > kRssiMax) {
    // 99 says the modem does not know the level: the last one stands.
  } else if (isRegistered(gsmRegistration_) || isRegistered(gprsRegistration_)) {
    // A rise counts at once, a fall only by half, so that the display does not jump. With readings
    // of 10 after a level of 20 it goes 15, 12, 11, 10.
    smoothedSignal_ = rssi < smoothedSignal_ ? (rssi + smoothedSignal_) / 2 : rssi;
    bitErrorRate_ = ber;
  } else {
    rawSignal_ = 0;
    smoothedSignal_ = 0;
    bitErrorRate_ = 0;
  }
  tell([](GSM::DeviceEventHandler& handler) { handler.eventSignalStrengthChanged(); });
}

void DeviceImpl::refreshPowerStatus() {
  SYSTEM_POWER_STATUS_EX power{};
  if (GetSystemPowerStatusEx(&power, TRUE)) {
    // The unknown flag has all bits set, the charging bit among them, so it must be tested first.
    // The jacket's last status then stands in.
    const bool charging = power.BatteryFlag == BATTERY_FLAG_UNKNOWN ? jacketBatteryStatus_ == kBcsCharging
                                                                      : (power.BatteryFlag & BATTERY_FLAG_CHARGING) != 0;
    // Above 100 the system does not know the level, and the last one stays.
    const int level = power.BatteryLifePercent > 100 ? handheldBattery_ : power.BatteryLifePercent;
    if (charging != handheldCharging_ || level != handheldBattery_) {
      handheldCharging_ = charging;
      handheldBattery_ = level;
      tell([](GSM::DeviceEventHandler& handler) { handler.eventBatteryStatusChanged(cHandheld); });
    }
  }
  // Armed again even after a failed reading, or the readings would end there.
  powerStatusTimer_.start(kPowerStatusPeriodMs);
}

void DeviceImpl::setJacketBattery(int level, int status) {
  if (jacketBatterySeen_ && level == jacketBattery_ && status == jacketBatteryStatus_) return;
  int previous = jacketBattery_;
  if (!jacketBatterySeen_) {
    jacketBatterySeen_ = true;
    // Above any real level, so that a first report that is already low still warns.
    previous = 101;
  }
  UINT warning = 0;
  // Warns once for each limit crossed downwards on battery, and only for the lowest. From 20 to 12
  // gives "low", from 12 to 11 nothing, from 12 to 9 "very low", and from 20 straight to 3 only
  // "critically low".
  if (level < 15 && status == kBcsOnBattery) {
    if (previous >= 15 && level >= 10) {
      warning = kBatteryLow;
    } else if (previous >= 10 && level >= 5 && level <= 9) {
      warning = kBatteryVeryLow;
    } else if (previous >= 5 && level < 5) {
      warning = kBatteryCriticallyLow;
    }
  }
  jacketBattery_ = level;
  jacketBatteryStatus_ = status;
  if (warning != 0) GSM::Io::showErrorMessage(warning);
  tell([](GSM::DeviceEventHandler& handler) { handler.eventBatteryStatusChanged(cJacket); });
  // The handheld's charging state may rest on the jacket's status just stored.
  refreshPowerStatus();
}

void DeviceImpl::setInformation(int item, const WCHAR* text) {
  if (item < 0 || item >= kInformationCount) return;
  information_[item].assign(text);
  const Information which = static_cast<Information>(item);
  tell([which](GSM::DeviceEventHandler& handler) { handler.eventInformationUpdated(which); });
}

void DeviceImpl::querySimReadiness() {
  GSM::Result result(4103);
  result = Command::submit(new AtCommands::BLS());
  // Only before the PIN does the start depend on this query; in other statuses a failed submission
  // is dropped.
  if (!result.isOk() && status_ == cNotRegistered) failDevice(result);
}

// Before the PIN, a SIM that is not ready is asked again every 500 ms, and a ready one leads to
// the PIN query. Once the device is ready, the phone book and the messages are awaited every 5
// seconds until both report 1. In other statuses only the SIM state is noted.
void DeviceImpl::onSimReadiness(int sim, int phoneBook, int sms) {
  if (sim == cSimMissing) {
    if (simState_ == cSimMissing) return;
    wipeSecret(cachedPin_);
    // Only a SIM of unknown state leads to cNoSim. One seen before, or just inserted, is noted as
    // lost and the status stays.
    if (simState_ == cSimUnknown) {
      simState_ = cSimMissing;
      setStatus(cNoSim);
    } else {
      simState_ = cSimLost;
    }
    return;
  }
  simState_ = sim;
  if (status_ == cNotRegistered || status_ == cBackInService) {
    if (sim == cSimNotReady) {
      simReadinessTimer_.start(kSimPollMs);
    } else if (sim == cSimReady) {
      GSM::Result result = submitPinStateQuery();
      if (!result.isOk()) failDevice(result);
    }
  } else if (status_ == cReady || status_ == cRunning || status_ == cCallInProgress) {
    if (phoneBook == 1 && sms == 1) {
      SmsImpl::get().queryModemSettings();
      if (SimPhoneBook* book = SimPhoneBook::get()) book->checkUsable();
      submitVoiceMailboxQuery();
    } else {
      simReadinessTimer_.start(kSimFilesPollMs);
    }
  }
}

void DeviceImpl::onSimIdentity(const WCHAR* imsi) {
  if (SimPhoneBook* book = SimPhoneBook::get()) book->setFoldersEmpty();
  if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) {
    preferences->setSimServiceCentreState(MainPreferencesImpl::cSimCentreLoading);
  }
  // Must be compared before imsi_ takes the new identity. The same SIM keeps its toolkit menu.
  const bool unchanged = imsi_.compare(imsi) == 0;
  SmsImpl::get().setSimUnchanged(unchanged);
  if (!unchanged) {
    if (SimToolkitImpl* toolkit = SimToolkitImpl::get()) toolkit->clearMainMenu();
  }
  imsi_.assign(imsi);
  querySimReadiness();
}

// Does nothing before cReady, so a late call cannot lift a failed device to running.
void DeviceImpl::markRunning() {
  if (status_ == cReady) setStatus(cRunning);
  if (status_ == cRunning || status_ == cCallInProgress) {
    if (driver_) driver_->startRunning();
  }
}

void DeviceImpl::onBandModeResult(int mode, const GSM::Result& result) {
  if (result.isOk()) {
    bandMode_ = mode;
    tell([](GSM::DeviceEventHandler& handler) { handler.eventBandModeChanged(); });
  } else {
    tell([&result](GSM::DeviceEventHandler& handler) { handler.eventBandModeFailure(result); });
  }
  if (CallbackForwarder* forwarder = CallbackForwarder::get()) forwarder->sendSettingResult(result);
}

void DeviceImpl::onGprsClassResult(int gprsClass, const GSM::Result& result) {
  if (result.isOk()) {
    gprsClass_ = gprsClass;
    tell([](GSM::DeviceEventHandler& handler) { handler.eventGprsClassChanged(); });
  } else {
    tell([&result](GSM::DeviceEventHandler& handler) { handler.eventGprsClassFailure(result); });
  }
  if (CallbackForwarder* forwarder = CallbackForwarder::get()) forwarder->sendSettingResult(result);
}

void DeviceImpl::onSmsServiceResult(int service, const GSM::Result& result) {
  if (result.isOk()) {
    smsService_ = service;
    tell([](GSM::DeviceEventHandler& handler) { handler.eventSmsServiceChanged(); });
  } else {
    tell([&result](GSM::DeviceEventHandler& handler) { handler.eventSmsServiceFailure(result); });
  }
}

void DeviceImpl::signalFailure(const GSM::Result& failure) {
  tell([&failure](GSM::DeviceEventHandler& handler) { handler.eventFailure(failure); });
  // A PIN or PUK was turned down: the query finds out what the SIM wants now.
  if (status_ == cPinChecking) {
    GSM::Result result = submitPinStateQuery();
    if (!result.isOk()) failDevice(result);
  }
}

void DeviceImpl::signalDataConnectionChanged(bool active) { Event::post(new DataConnectionEvent(active)); }

void DeviceImpl::reportDataConnectionChanged(bool active) {
  tell([active](GSM::DeviceEventHandler& handler) { handler.eventDataConnectionChanged(active); });
}

void DeviceImpl::setCallInProgress(bool active) {
  if (status_ != cReady && status_ != cRunning && status_ != cCallInProgress) return;
  // A second start of the same call must not get in here: it would save the zeros set below as the
  // user's own timeouts.
  if (active && status_ != cCallInProgress) {
    setStatus(cCallInProgress);
    DWORD seconds = 0;
    batteryIdleTimeout_ = SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &seconds, 0) ? seconds : kDefaultIdleTimeout;
    externalIdleTimeout_ =
        SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &seconds, 0) ? seconds : kDefaultIdleTimeout;
    idleTimeoutsSaved_ = true;
    // Zero keeps the handheld from switching itself off during the call. setStatus puts the saved
    // values back when the call ends, whichever status follows.
    SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 0, nullptr, 0);
    SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, 0, nullptr, 0);
  } else if (!active && status_ == cCallInProgress) {
    setStatus(cRunning);
    SleepState::get().endRingWake();
  }
}

void DeviceImpl::restoreIdleTimeouts() {
  // Lets every path that might end a call come here: only the first restores, and without saved
  // values the system's settings stay untouched.
  if (!idleTimeoutsSaved_) return;
  idleTimeoutsSaved_ = false;
  SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, batteryIdleTimeout_, nullptr, 0);
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, externalIdleTimeout_, nullptr, 0);
}

// True means that the service can open now. Otherwise it waits in the single slot, where a later
// one replaces it, until submitConfiguration opens it. Clearing hold_ lets the user see why it
// waits.
bool DeviceImpl::deferService(int serviceId) {
  if (status_ == cReady || status_ == cRunning || status_ == cCallInProgress) return true;
  pendingService_ = serviceId;
  hold_ = false;
  if (status_ == cOutOfOrder) powerUp();
  reportStatus();
  return false;
}

void DeviceImpl::onComPortRequest(bool open) {
  if (!open) return;
  switch (status_) {
    case cOutOfOrder:
      hold_ = false;
      // The open stays pending while the modem starts; submitConfiguration answers it, or cNoSim
      // refuses it.
      powerUp();
      break;
    case cNoSim:
      // Refused at once: the open waits in the platform meanwhile.
      grantPendingPort(false);
      GSM::Io::showErrorMessage(kInsertSimMessage);
      break;
    case cReady:
    case cRunning:
    case cCallInProgress:
      grantPendingPort(true);
      break;
    default:
      hold_ = false;
      reportStatus();
      break;
  }
}

void DeviceImpl::setCachedPin(const WCHAR* pin) {
  // Null or an empty text therefore only forgets the PIN.
  wipeSecret(cachedPin_);
  if (pin != nullptr && *pin != 0) cachedPin_.assign(pin);
}

void DeviceImpl::shutdown() {
  powerStatusTimer_.stop();
  simReadinessTimer_.stop();
  powerDownTimer_.stop();
  restartTimer_.stop();
  restoreIdleTimeouts();
  if (driver_) {
    driver_->stopAndWait();
    driver_.reset();
  }
  // Set before reset: in cCallInProgress or cSuspending its setNetStatus would submit a call
  // check, with the driver already gone.
  status_ = cOutOfOrder;
  // A library started again in the same process finds the device as new.
  reset(false);
  hold_ = false;
  pendingService_ = kNoService;
  startService_ = kNoService;
  jacketBatterySeen_ = false;
}
