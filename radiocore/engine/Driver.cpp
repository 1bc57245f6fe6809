#include "Driver.h"

#include "BatteryQuery.h"
#include "CallListRefresh.h"
#include "DecimalField.h"
#include "DeviceStatus.h"
#include "SleepState.h"
#include "DataSessions.h"
#include "LibraryLock.h"
#include "ResultCodes.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

std::atomic<Driver*> globalDriver{nullptr};

constexpr char kBasicInitialization[] = "ATE0;+CMEE=1;_QPDI=1;+CSMINS=1;_QBSI=1";
constexpr int kBasicInitializationAttempts = 2;
constexpr int kBasicInitializationTimeoutSeconds = 4;
constexpr int kRegistrationTimeoutSeconds = 5;
constexpr DWORD kPauseAfterFailedAttemptMs = 2000;

// 27.007 +CREG <stat>: 1 registered, home network; 5 registered, roaming;
// 4 unknown, which a failed query counts as.
constexpr int kRegisteredHome = 1;
constexpr int kRegisteredRoaming = 5;
constexpr int kRegistrationUnknown = 4;

constexpr WCHAR kAtPortName[] = u"HDX2:";
constexpr int kRecoveryTimeoutSeconds = 5;
constexpr DWORD kPauseAfterMultiplexerRestartMs = 2000;
constexpr char kEscape = 0x1B;

// Networks and the 27.007 registration status "not registered".
constexpr int kNetworkGsm = 0;
constexpr int kNetworkGprs = 1;
constexpr int kNotRegistered = 0;

Command* takeFirstReady(PointerArray<Command>& queue) {
  for (int i = 0; i < queue.count(); ++i) {
    Command* command = queue.at(i);
    if (!command->isReady()) continue;
    queue.removeAt(i);
    return command;
  }
  return nullptr;
}

}  // namespace

Driver::Driver(AtPort& channel, AtStreamListener& listener, AtPort* unsolicitedChannel)
    : listener_(listener), stream_(channel, listener), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      stopped_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), driverThread_(*this, channel, listener),
      unsolicitedThread_(unsolicitedChannel, listener) {
  Driver* none = nullptr;
  globalDriver.compare_exchange_strong(none, this);
}

Driver::~Driver() {
  stopAndWait();
  Driver* self = this;
  globalDriver.compare_exchange_strong(self, nullptr);
  // Commands still waiting are deleted without completion, as at library unload.
  while (Command* command = priority_.takeFirst()) delete command;
  while (Command* command = normal_.takeFirst()) delete command;
  if (wake_ != nullptr) CloseHandle(wake_);
  if (stopped_ != nullptr) CloseHandle(stopped_);
}

Driver* Driver::get() { return globalDriver; }

GSM::Result Driver::enqueue(Command* command, bool priority) {
  GSM::Result result = getChannelStatus();
  if (stopRequested_) {
    // The command is dropped: say so, so that the caller neither waits for a
    // completion that never comes nor believes it queued. Submit deletes it.
    return result(ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  }
  if (!result.isOk()) return result;
  LibraryLock lock;
  PointerArray<Command>& queue = priority ? priority_ : normal_;
  if (!queue.append(command)) return result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  if (!SetEvent(wake_)) {
    queue.remove(command);
    return result(GetLastError(), GSM::Result::cSystemError);
  }
  result.setCommand(command->getSequenceNumber());
  return result;
}

bool Driver::isQueued(int32_t sequenceNumber) const {
  LibraryLock lock;
  for (const PointerArray<Command>* queue : {&priority_, &normal_}) {
    for (int i = 0; i < queue->count(); ++i) {
      if (queue->at(i)->getSequenceNumber() == sequenceNumber) return true;
    }
  }
  return false;
}

GSM::Result Driver::getChannelStatus() const {
  return const_cast<AtStream&>(stream_).getChannel().getOpenStatus();
}

void Driver::setState(int state) {
  state_ = state;
  switch (state) {
    case cInitializing:
    case cRunning:
    case cCrashRecovery:
    case cCrashTest:
      if (!stopRequested_) stream_.clearAbort();
      SetEvent(wake_);
      break;
    case cStopped:
      if (!stopRequested_) stream_.abort();
      break;
    default:
      break;
  }
}

void Driver::startRunning() {
  if (state_ != cInitializing) return;
  setState(cRunning);
  submitCallListRefresh();
}

void Driver::suspend() {
  if (state_ != cStopped) setState(cStopped);
}

void Driver::resume(bool test) {
  if (state_ != cStopped) return;
  if (!test && !initializationPending_) {
    setState(cRunning);
    submitCallListRefresh();
  } else {
    setState(cCrashTest);
  }
}

void Driver::restartAfterCrash() {
  if (state_ == cCrashRecovery || state_ == cCrashTest) return;
  setState(cStopped);
  setState(cCrashRecovery);
}

void Driver::wake() { SetEvent(wake_); }

Command* Driver::takeNext(bool normalToo) {
  LibraryLock lock;
  Command* command = takeFirstReady(priority_);
  if (command == nullptr && normalToo) command = takeFirstReady(normal_);
  return command;
}

bool Driver::serveQueues() {
  while (!stopRequested_ && (state_ == cInitializing || state_ == cRunning)) {
    Command* command = takeNext(state_ == cRunning);
    if (command == nullptr) return false;
    Command::run(command, stream_);
    if (!stopRequested_ && state_ == cRunning && crashDetection_ && isSilentModem(stream_.getResult())) {
      state_ = cCrashTest;  // directly: the recovery runs next, not the state's effects
      return true;
    }
  }
  return false;
}

void Driver::flushQueue(bool priority) {
  for (;;) {
    Command* command = nullptr;
    {
      LibraryLock lock;
      command = (priority ? priority_ : normal_).takeFirst();
    }
    if (command == nullptr) return;
    if (stopRequested_) {
      delete command;
    } else if (command->isDiscardable()) {
      command->discard();
    } else {
      command->fail(ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
      command->markComplete();
    }
  }
}

void Driver::beginRun() {
  running_ = true;
  stopRequested_ = false;
  ResetEvent(stopped_);
  crashDetection_ = true;
}

// The channel stays open until the threads have stopped: DriverThread waits
// in the multiplexer's query on it, and only a cancel sent through the open
// channel releases that wait.
void Driver::failStart() {
  stopRequested_ = true;
  running_ = false;
  state_ = cOutOfOrder;
}

void Driver::run() {
  beginRun();
  stream_.open(kAtPortName, true);
  if (stream_.getChannel().isClosed()) {
    // The stream has reported the channel's failure.
    stream_.close();
    running_ = false;
    state_ = cOutOfOrder;
    return;
  }
  setState(cInitializing);
  // A stop asked for while the channel opened (a program closed as it
  // starts) ends the run here: the open takes the multiplexer's start, and
  // going on to the modem's initialisation would keep the closing program
  // waiting for a modem nobody uses.
  if (!stopRequested_ &&
      (!driverThread_.start().isOk() || !unsolicitedThread_.start().isOk() || !initialize(false).isOk())) {
    failStart();
  }
  while (!stopRequested_) {
    WaitForSingleObject(wake_, INFINITE);
    if (stopRequested_) break;
    if (state_ == cCrashRecovery || state_ == cCrashTest) recover();
    while (serveQueues()) recover();
  }
  state_ = cOutOfOrder;
  flushQueue(true);
  flushQueue(false);
  driverThread_.stopAndWait();
  unsolicitedThread_.stopAndWait();
  stream_.close();
  running_ = false;
}

void Driver::recover() {
  if (SleepState::get().takeEscapeRequest()) {
    // Leaves a text input the modem may still be in (27.005: ESC cancels it).
    stream_.purge();
    stream_.writeChar(kEscape).applyManipulator(AtStream::cFlush);
    stream_.setTimeout(kRecoveryTimeoutSeconds);
    stream_.finishResponse(AtStream::cAwaitFinalResult);
  }
  if (state_ == cCrashTest) {
    stream_.purge();
    stream_.writeText("AT").applyManipulator(AtStream::cEndLine);
    stream_.setTimeout(kRecoveryTimeoutSeconds);
    stream_.finishResponse(AtStream::cAwaitFinalResult);
    if (SleepState::get().isAsleep()) return;
    if (stream_.getResult().isOk() && (!initializationPending_ || initialize(true).isOk())) {
      setState(cInitializing);
      listener_.postDeviceStatus(kStatusBackInService, GSM::Result());
      return;
    }
  }
  if (stopRequested_ || getDeviceStatus() == kStatusNotResponding) return;
  const bool crashTest = state_ == cCrashTest;
  listener_.postWaitCursor(true);
  GSM::Statistics::endSession();
  listener_.postNetStatus(kNetworkGsm, kNotRegistered);
  listener_.postNetStatus(kNetworkGprs, kNotRegistered);
  SleepState::get().reset();
  flushQueue(true);
  unsolicitedThread_.stopAndWait();
  if (crashTest) stream_.getChannel().disableMultiplexer();
  int outcome = kStatusNotResponding;
  if (stream_.getChannel().enableMultiplexer()) {
    if (unsolicitedThread_.start().isOk()) {
      setState(cInitializing);
      if (pause(kPauseAfterMultiplexerRestartMs) && state_ == cInitializing && initialize(true).isOk()) {
        outcome = kStatusBackInService;
      }
    } else {
      failStart();
    }
  }
  listener_.postDeviceStatus(outcome, GSM::Result());
  listener_.postWaitCursor(false);
}

bool Driver::stop() {
  if (!running_) return false;
  stopRequested_ = true;
  stream_.abort();
  SetEvent(stopped_);
  SetEvent(wake_);
  return true;
}

bool Driver::pause(DWORD ms) { return WaitForSingleObject(stopped_, ms) == WAIT_TIMEOUT && !stopRequested_; }

GSM::Result Driver::initialize(bool withoutRegistration) {
  for (int attempt = 0; attempt < kBasicInitializationAttempts; ++attempt) {
    stream_.purge();
    stream_.writeText(kBasicInitialization).applyManipulator(AtStream::cEndLine);
    stream_.setTimeout(kBasicInitializationTimeoutSeconds);
    stream_.finishResponse(AtStream::cAwaitFinalResult);
    if (stream_.getResult().isOk() || !pause(kPauseAfterFailedAttemptMs)) break;
  }
  if (!withoutRegistration && stream_.getResult().isOk()) {
    stream_.writeText("AT+CREG?").applyManipulator(AtStream::cEndLine);
    stream_.setTimeout(kRegistrationTimeoutSeconds);
    AtResponse registration("+CREG:", true);
    stream_.expect(registration);
    int mode = 0;
    int status = kRegistrationUnknown;
    if (registration.prefixMatcher().isMatched()) {
      DecimalField(mode, 0).read(stream_);
      stream_.expectChar(',');
      DecimalField(status, kRegistrationUnknown).read(stream_);
      stream_.finishResponse(AtStream::cSkipLine);
      stream_.finishResponse(AtStream::cAwaitFinalResult);
      // The device keeps the registration from now on, not only from the
      // configuration's read-back: the phone opens while the configuration
      // runs, and a service string typed there is dropped as unregistered.
      listener_.postNetStatus(kNetworkGsm, status);
    } else {
      stream_.clearLatch(AtStream::cLatchFinal);
    }
    const bool registered = status == kRegisteredHome || status == kRegisteredRoaming;
    listener_.postDeviceStatus(registered ? kStatusRegistered : kStatusNotRegistered, GSM::Result());
  }
  const GSM::Result result = stream_.getResult();
  if (result.isOk()) {
    submitBatteryQuery();
    initializationPending_ = false;
  }
  return result;
}
