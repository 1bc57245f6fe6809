#include "Statistics.h"

#include <climits>

#include "AttachHistory.h"
#include "CriticalSection.h"
#include "DateTimeText.h"
#include "DeviceLink.h"
#include "Driver.h"
#include "Procedure.h"
#include "UserInterfaceThread.h"
#include "TimerRequest.h"
#include "win32/kernel.h"
#include "win32/registry.h"

namespace GSM {
namespace {

constexpr const WCHAR* kKey = u"ControlPanel\\GPRS_GSM";
constexpr int kResetTextCapacity = 101;
constexpr DWORD kResetDateBytes = 200;
constexpr uint32_t kUpdateMs = 1000;

// 64-bit inside: past 2 GiB the totals do not turn negative.
struct Counts {
  int64_t transmitted = 0;
  int64_t received = 0;
  int64_t seconds = 0;
};

Counts totals;
Counts sinceLoad;
WCHAR resetTime[kResetTextCapacity] = u"2001-10-01, 19:54";

// The counters are updated by the timer (receiver window's thread) and by the
// last update of a session (DriverThread); read by the user-interface thread
// and the forwarder's thread.
CriticalSection& countsLock() {
  static CriticalSection lock;
  return lock;
}

// An object whose one operation calls a stored function.
class StaticProcedure : public Procedure {
 public:
  explicit StaticProcedure(void (*function)()) : function_(function) {}
  void call() override { function_(); }

 private:
  void (*function_)();
};

StaticProcedure& statisticsCallback() {
  static StaticProcedure procedure(&Statistics::updateStatistics);
  return procedure;
}

TimerRequest& statisticsTimer() {
  static TimerRequest timer(statisticsCallback());
  return timer;
}

uint64_t localFileTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME file = {};
  SystemTimeToFileTime(&now, &file);
  return (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

bool readCounters(DWORD& sent, DWORD& received) {
  Driver* driver = Driver::get();
  return driver && driver->getStream().getChannel().getByteCounters(sent, received).isOk();
}

int clamp(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Bytes since the previous reading; a counter that went back was restarted
// (the jacket put back, the driver's counters zeroed): all it holds is new.
int64_t delta(DWORD now, int32_t previous) {
  auto before = static_cast<uint32_t>(previous);
  return now >= before ? static_cast<int64_t>(now - before) : static_cast<int64_t>(now);
}

DWORD storable(int64_t value) {
  if (value < 0) return 0;
  return value > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(value);
}

}  // namespace

std::atomic<bool> Statistics::mIsActiveSession{false};
int32_t Statistics::mPreviousTxCounter = -1;
int32_t Statistics::mPreviousRxCounter = -1;
uint64_t Statistics::mPreviousTime = 0;

EventHandlerList<Statistics>& Statistics::handlerList() {
  static EventHandlerList<Statistics> list;
  return list;
}

void Statistics::notify() {
  // After the session's entry is closed, as its handlers heard it.
  gprs::onUserInterfaceThread(
      [] { handlerList().forEach([](Statistics& handler) { handler.eventStatisticsUpdated(); }); });
}

void Statistics::init() {
  CriticalSection::Guard guard(countsLock());
  sinceLoad = Counts();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  auto readDword = [&](const WCHAR* name, int64_t& target) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        size == sizeof value) {
      target = value;  // unsigned: a stored total above 2 GiB stays positive
    }
  };
  readDword(u"DataTransmitted", totals.transmitted);
  readDword(u"DataReceived", totals.received);
  readDword(u"TimeElapsed", totals.seconds);
  WCHAR text[kResetTextCapacity] = {};
  DWORD type = 0, size = kResetDateBytes;
  if (RegQueryValueExW(key, u"ResetDate", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS) {
    // 200 bytes hold 100 characters and no room for the zero: it is added.
    text[kResetTextCapacity - 1] = 0;
    text[size / 2 < kResetTextCapacity ? size / 2 : kResetTextCapacity - 1] = 0;
    gprs::copyText(resetTime, kResetTextCapacity, std::u16string(text));
  }
  RegCloseKey(key);
}

void Statistics::save() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
      ERROR_SUCCESS) {
    return;
  }
  CriticalSection::Guard guard(countsLock());
  auto writeDword = [&](const WCHAR* name, int64_t total) {
    DWORD value = storable(total);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  };
  writeDword(u"DataTransmitted", totals.transmitted);
  writeDword(u"DataReceived", totals.received);
  writeDword(u"TimeElapsed", totals.seconds);
  size_t length = std::char_traits<char16_t>::length(resetTime);
  RegSetValueExW(key, u"ResetDate", 0, REG_SZ, reinterpret_cast<const BYTE*>(resetTime),
                 static_cast<DWORD>((length + 1) * 2));
  RegCloseKey(key);
}

void Statistics::exit() {
  if (mIsActiveSession) endSession();
  statisticsTimer().stop();
  save();
}

void Statistics::startSession(bool gprs) {
  mIsActiveSession = true;
  AttachHistory::attach(gprs);
  save();
  gprs::signalDataConnectionChanged(true);
  {
    CriticalSection::Guard guard(countsLock());
    mPreviousTime = localFileTime();
    // The counters as the session starts: what came before is not this
    // session's traffic, and a restarted counter is not a negative one.
    DWORD sent = 0, received = 0;
    if (readCounters(sent, received)) {
      mPreviousTxCounter = static_cast<int32_t>(sent);
      mPreviousRxCounter = static_cast<int32_t>(received);
    }
  }
  statisticsTimer().start(kUpdateMs);
}

void Statistics::endSession() {
  if (Driver* driver = Driver::get()) driver->enableCrashDetection(true);
  if (!mIsActiveSession.exchange(false)) return;
  AttachHistory::detach();
  updateStatistics();
  statisticsTimer().stop();
  save();
  gprs::signalDataConnectionChanged(false);
}

bool Statistics::isDataConnectionActive() { return mIsActiveSession; }

void Statistics::updateStatistics() {
  int status = gprs::deviceStatus();
  if (status == 17 || status == 18) {
    bool updated = false;
    {
      CriticalSection::Guard guard(countsLock());
      uint64_t now = localFileTime();
      int64_t elapsedMs = (static_cast<int64_t>(now - mPreviousTime)) / 10000;
      int64_t seconds = elapsedMs < 0 ? 0 : (elapsedMs + 500) / 1000;
      DWORD sent = 0, received = 0;
      if (readCounters(sent, received)) {
        if (mPreviousTxCounter == -1) {
          mPreviousTxCounter = static_cast<int32_t>(sent);
          mPreviousRxCounter = static_cast<int32_t>(received);
        }
        int64_t tx = delta(sent, mPreviousTxCounter);
        int64_t rx = delta(received, mPreviousRxCounter);
        for (Counts* counts : {&totals, &sinceLoad}) {
          counts->transmitted += tx;
          counts->received += rx;
          counts->seconds += seconds;
        }
        mPreviousTxCounter = static_cast<int32_t>(sent);
        mPreviousRxCounter = static_cast<int32_t>(received);
        mPreviousTime = now;
        updated = true;
      }
    }
    if (updated) notify();
  }
  if (mIsActiveSession) statisticsTimer().start(kUpdateMs);
}

int Statistics::getInformation(InformationType type) {
  CriticalSection::Guard guard(countsLock());
  auto rate = [](int64_t bytes, int64_t seconds) -> int64_t { return seconds == 0 ? 0 : bytes / seconds; };
  switch (type) {
    case TotalTransmitted: return clamp(totals.transmitted);
    case TotalReceived: return clamp(totals.received);
    case TotalSeconds: return clamp(totals.seconds);
    case TotalTransmitRate: return clamp(rate(totals.transmitted, totals.seconds));
    case TotalReceiveRate: return clamp(rate(totals.received, totals.seconds));
    case SessionTransmitted: return clamp(sinceLoad.transmitted);
    case SessionReceived: return clamp(sinceLoad.received);
    case SessionSeconds: return clamp(sinceLoad.seconds);
    case SessionTransmitRate: return clamp(rate(sinceLoad.transmitted, sinceLoad.seconds));
    case SessionReceiveRate: return clamp(rate(sinceLoad.received, sinceLoad.seconds));
  }
  return 0;
}

const WCHAR* Statistics::getResetTime() {
  thread_local WCHAR copy[kResetTextCapacity];
  CriticalSection::Guard guard(countsLock());
  std::char_traits<char16_t>::copy(copy, resetTime, kResetTextCapacity);
  return copy;
}

Result Statistics::reset() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  {
    CriticalSection::Guard guard(countsLock());
    std::u16string text = gprs::shortDate(now) + u" " + gprs::timeWithoutSeconds(now);
    gprs::copyText(resetTime, kResetTextCapacity, text);
    totals = Counts();
    sinceLoad = Counts();
  }
  notify();
  return Result();
}

}  // namespace GSM
