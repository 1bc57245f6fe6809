/*
 * Answers requests from other processes over the channel and tells them of device changes by
 * callbacks. create() builds the single forwarder and starts its thread, on which run() serves the
 * requests; destroy() sends the closing callback, stops the thread and frees the object. Device
 * events renew a snapshot kept under its own lock, and the snapshot request and the signal,
 * battery and network callbacks read that copy instead of the device.
 */
#include "CallbackForwarder.h"

#include <atomic>
#include <new>

#include "Driver.h"
#include "ForwarderDevice.h"
#include "IpcCodes.h"
#include "IpcRequestEvent.h"
#include "hdk/MutexOwner.h"

using namespace ipc;

namespace {

std::atomic<CallbackForwarder*> theForwarder{nullptr};

constexpr DWORD kCallbackTimeoutMs = 200;
constexpr DWORD kStatisticsTimeoutMs = 300;
constexpr int kCallStatus = 18;
constexpr DWORD kCannotBuild = 4201;

void writeResult(IpcMessage& message, const GSM::Result& result) {
  message.writeInt(result.isOk() ? 1 : 0);
  if (!result.isOk()) message.writeText(result.getErrorMessage());
}

void writeSignal(IpcMessage& message, const forwarder::DeviceSnapshot& device) {
  message.writeInt(device.signal);
  message.writeInt(device.bitErrorRate);
}

void writeNetwork(IpcMessage& message, const forwarder::DeviceSnapshot& device) {
  message.writeInt(device.gsmState);
  message.writeText(device.networkName);
  message.writeText(device.operatorCode);
}

}  // namespace

// The channel's status is remembered once, and starting and stopping both go by it. The first
// snapshot is taken here so that a request arriving before any device event finds values.
CallbackForwarder::CallbackForwarder() : channelUsable_(status() == kIpcOk) { refreshSnapshot(); }

// The thread runs this class's own methods, so it must have ended before the members go.
CallbackForwarder::~CallbackForwarder() { stopAndWait(); }

CallbackForwarder* CallbackForwarder::get() { return theForwarder; }

GSM::Result CallbackForwarder::create() {
  // A second call leaves the existing forwarder alone and reports success.
  if (theForwarder) return GSM::Result();
  auto* created = new (std::nothrow) CallbackForwarder;
  if (!created) return GSM::Result(0, kCannotBuild, GSM::Result::cStringId);
  theForwarder = created;
  // The pointer is already set, and stays set if the start fails; destroy() is then still what
  // frees the object.
  return created->startForwarding();
}

void CallbackForwarder::destroy() {
  CallbackForwarder* forwarder = theForwarder;
  if (!forwarder) return;
  forwarder->sendClosing();
  forwarder->stopForwarding();
  // From here on get() gives null, and create() would build a new forwarder.
  theForwarder = nullptr;
  delete forwarder;
}

// An unusable channel counts as success: no thread starts, and the caller sees an ok result.
GSM::Result CallbackForwarder::startForwarding() { return channelUsable_ ? start() : GSM::Result(); }

void CallbackForwarder::stopForwarding() {
  if (channelUsable_) stopAndWait();
}

void CallbackForwarder::run() {
  // The wait has no time limit, and the first result other than kIpcOk ends the loop and with it
  // the thread's work.
  while (serve(INFINITE) == kIpcOk) {
  }
}

bool CallbackForwarder::stop() {
  IpcChannel::stop();
  return isRunning();
}

// The write function runs before this returns, so the callers' lambdas may capture their locals by
// reference.
void CallbackForwarder::send(int32_t code, DWORD timeoutMs, const std::function<void(IpcMessage&)>& write) {
  CallbackMessage message(*this, code);
  if (!message.hasArea()) return;
  write(message);
  sendCallback(message, timeoutMs);  // failures are not reported
}

// ---- Requests -----------------------------------------------------------------

int32_t CallbackForwarder::onRequest(IpcMessage& message) {
  switch (message.code()) {
    case kRequestDeviceSnapshot: return deviceSnapshot(message);
    case kRequestHardwareTest: return hardwareTest(message);
    case kRequestAttachHistory: return attachHistory(message);
    case kRequestStatistics: return statistics(message);
    case kRequestDeviceSettings: {
      // The device settings (band mode, GPRS class) are the connection
      // settings applet's to read and change, not any process's.
      int32_t result = isFromApplet() ? deviceSettings(message) : kIpcDenied;
      // Posted after a denial too, not only when the settings were handled.
      Event::post(new IpcRequestEvent(message.code()));
      return result;
    }
    default:
      Event::post(new IpcRequestEvent(message.code()));
      return kIpcRefused;
  }
}

// The applet is recognised by the named mutex it owns: the request passes only if the owner's
// process is the one that sent it.
bool CallbackForwarder::isFromApplet() const {
  DWORD caller = requestingProcess();
  // An unknown caller ends here, so that 0 is never compared with the owner.
  if (caller == 0) return false;
  // This only finds an existing mutex and does not create one. When no process has it, there is no
  // applet and the request is denied.
  HANDLE applet = OpenMutexW(0, FALSE, kAppletMutexName);
  if (!applet) return false;
  DWORD owner = hdk::mutexOwnerProcess(applet);
  CloseHandle(applet);
  return owner == caller;
}

int32_t CallbackForwarder::deviceSnapshot(IpcMessage& message) {
  // One copy serves the whole reply, so its fields all come from the same refresh.
  forwarder::DeviceSnapshot device = snapshot();
  message.rewind();
  writeSignal(message, device);
  message.writeInt(device.batteryPercent);
  writeNetwork(message, device);
  // Submitted after the reply is written: the reply holds what the snapshot already had.
  forwarder::submitInformationQuery();
  return kIpcOk;
}

int32_t CallbackForwarder::hardwareTest(IpcMessage& message) {
  Driver* driver = Driver::get();
  GSM::Result channel =
      driver ? driver->getChannelStatus() : GSM::Result(0, 4208, GSM::Result::cStringId);
  message.rewind();
  writeResult(message, channel);
  // A usable channel gives 1 followed by the result of submitting the test; otherwise the reply is
  // 0 with the error text and no test is submitted.
  if (channel.isOk()) writeResult(message, forwarder::submitHardwareTest());
  return kIpcOk;
}

int32_t CallbackForwarder::attachHistory(IpcMessage& message) {
  // Request and reply share one area, so the arguments must be read before rewind() and the first
  // write, which would overwrite them.
  int32_t sub = message.readInt();
  switch (sub) {
    case 0: {
      int count = size();
      message.rewind();
      message.writeInt(count);
      return kIpcOk;
    }
    case 1: {
      int32_t index = message.readInt();
      message.rewind();
      // The entry is read whole under the history's lock: a new session
      // cannot remove it meanwhile.
      CriticalSection::Guard guard(mProtector);
      GSM::Attach* entry = GSM::AttachHistory::get(index);
      if (!entry) {
        // A lone 0 says there is no such entry; a 1 is followed by the entry's three texts and two
        // numbers.
        message.writeInt(0);
        return kIpcOk;
      }
      message.writeInt(1);
      message.writeText(entry->getAttachTime());
      message.writeText(entry->getDetachTime());
      message.writeText(entry->getDuration());
      message.writeInt(entry->getDurationSeconds());
      message.writeInt(entry->isGprsSession() ? 1 : 0);
      return kIpcOk;
    }
    case 2:
      GSM::AttachHistory::reset();
      return kIpcOk;
    default:
      return kIpcRefused;
  }
}

int32_t CallbackForwarder::statistics(IpcMessage& message) {
  int32_t sub = message.readInt();
  switch (sub) {
    case 0: {
      // Any process may ask with any number: one outside the table is no
      // information type and reads 0, as an unknown type does.
      int32_t item = message.readInt();
      message.rewind();
      bool known = item >= GSM::Statistics::TotalTransmitted && item <= GSM::Statistics::SessionReceiveRate;
      // The range is checked before the cast, so getInformation() sees only values of the
      // enumeration.
      message.writeInt(known ? getInformation(static_cast<GSM::Statistics::InformationType>(item)) : 0);
      return kIpcOk;
    }
    case 1:
      message.rewind();
      message.writeText(getResetTime());
      return kIpcOk;
    case 2:
      GSM::Statistics::reset();
      return kIpcOk;
    default:
      return kIpcRefused;
  }
}

int32_t CallbackForwarder::deviceSettings(IpcMessage& message) {
  int32_t sub = message.readInt();
  // Read for every sub-request, though only 2 and 4 use it, because the area is rewound before the
  // switch.
  int32_t argument = message.readInt();
  message.rewind();
  switch (sub) {
    case 0: message.writeInt(forwarder::deviceStatus() == kCallStatus ? 1 : 0); return kIpcOk;
    case 1: message.writeInt(forwarder::bandMode()); return kIpcOk;
    case 2: writeResult(message, forwarder::setBandMode(argument)); return kIpcOk;
    case 3: message.writeInt(forwarder::gprsClass()); return kIpcOk;
    case 4: writeResult(message, forwarder::setGprsClass(argument)); return kIpcOk;
    case 5: message.writeInt(isDataConnectionActive() ? 1 : 0); return kIpcOk;
    default: return kIpcRefused;
  }
}

// ---- Callbacks ----------------------------------------------------------------

void CallbackForwarder::sendClosing() {
  send(kCallbackClosing, kCallbackTimeoutMs, [](IpcMessage&) {});
}

void CallbackForwarder::sendInformation(int item, const WCHAR* text) {
  // The operator's name and code change the network group.
  if (item == 0 || item == 2) {
    // The given text is not used: the snapshot is sent, which eventInformationUpdated() renewed
    // just before.
    sendNetwork();
    return;
  }
  send(kCallbackInformation, kCallbackTimeoutMs, [&](IpcMessage& message) {
    message.writeInt(item);
    message.writeText(text);
  });
}

void CallbackForwarder::sendSignal() {
  // Copied before sending, so the snapshot's lock is not held while the callback is under way.
  forwarder::DeviceSnapshot device = snapshot();
  send(kCallbackSignal, kCallbackTimeoutMs, [&](IpcMessage& message) { writeSignal(message, device); });
}

void CallbackForwarder::sendBattery() {
  forwarder::DeviceSnapshot device = snapshot();
  send(kCallbackBattery, kCallbackTimeoutMs, [&](IpcMessage& message) { message.writeInt(device.batteryPercent); });
}

void CallbackForwarder::sendNetwork() {
  forwarder::DeviceSnapshot device = snapshot();
  send(kCallbackNetwork, kCallbackTimeoutMs, [&](IpcMessage& message) { writeNetwork(message, device); });
}

void CallbackForwarder::sendHardwareTestStep(int step, const WCHAR* errorText, const int32_t values[3]) {
  send(kCallbackTestStep, kCallbackTimeoutMs, [&](IpcMessage& message) {
    message.writeInt(step);
    message.writeText(errorText);
    message.writeInt(values[0]);
    // The receiver has to go by the step number: step 3 carries three values, the others just one.
    if (step == 3) {
      message.writeInt(values[1]);
      message.writeInt(values[2]);
    }
  });
}

void CallbackForwarder::sendSettingResult(const GSM::Result& result) {
  // Success is told by the code alone; a failure has a code of its own and carries 0 and the error
  // text.
  if (result.isOk()) {
    send(kCallbackSettingDone, kCallbackTimeoutMs, [](IpcMessage&) {});
  } else {
    send(kCallbackSettingFailed, kCallbackTimeoutMs, [&](IpcMessage& message) { writeResult(message, result); });
  }
}

void CallbackForwarder::eventHistoryUpdated() {
  send(kCallbackHistoryUpdated, kCallbackTimeoutMs, [](IpcMessage&) {});
}

void CallbackForwarder::eventAttachUpdated(int position) {
  send(kCallbackAttachUpdated, kCallbackTimeoutMs, [&](IpcMessage& message) { message.writeInt(position); });
}

void CallbackForwarder::eventNewAttach(int position) {
  send(kCallbackNewAttach, kCallbackTimeoutMs, [&](IpcMessage& message) { message.writeInt(position); });
}

void CallbackForwarder::eventStatisticsUpdated() {
  // Carries no figures; a client can ask for them with kRequestStatistics.
  send(kCallbackStatistics, kStatisticsTimeoutMs, [](IpcMessage&) {});
}

// ---- The device's events --------------------------------------------------------

forwarder::DeviceSnapshot CallbackForwarder::snapshot() {
  std::lock_guard<std::mutex> guard(snapshotGuard_);
  return snapshot_;
}

void CallbackForwarder::refreshSnapshot() {
  // The device is read before the lock is taken, so readers of the snapshot wait only for the
  // copying.
  forwarder::DeviceSnapshot fresh = forwarder::readDevice();
  std::lock_guard<std::mutex> guard(snapshotGuard_);
  snapshot_ = fresh;
}

void CallbackForwarder::eventSignalStrengthChanged() {
  // The refresh must come first, since sendSignal() sends what the snapshot holds.
  refreshSnapshot();
  sendSignal();
}

void CallbackForwarder::eventBatteryStatusChanged(GSM::Device::Battery battery) {
  refreshSnapshot();
  // A change of another battery renews the snapshot but sends nothing.
  if (battery == GSM::Device::cJacket) sendBattery();
}

void CallbackForwarder::eventNetStatusChanged(GSM::Device::Net net) {
  refreshSnapshot();
  // Only the GSM state is part of the network callback, so a GPRS change just renews the snapshot.
  if (net == GSM::Device::cGsm) sendNetwork();
}

void CallbackForwarder::eventInformationUpdated(GSM::Device::Information item) {
  refreshSnapshot();
  // Kept in a local because sendInformation() gets only a pointer into it.
  forwarder::InformationText text = forwarder::readInformation(item);
  sendInformation(item, text.text);
}
