// The data statistics of dial-up sessions: bytes sent and received and the
// seconds connected, as totals kept in the registry since the user last reset
// them and as counts since the library started; and the base of the objects
// that want to hear of their changes. The multiplexer's session reports (on
// DriverThread) start and end the sessions.
#pragma once

#include <atomic>
#include <cstdint>

#include "EventHandlerList.h"
#include "Result.h"
#include "win32/types.h"

namespace GSM {

class Statistics : public RegisteredHandler<Statistics> {
 public:
  enum InformationType {
    TotalTransmitted = 0,
    TotalReceived = 1,
    TotalSeconds = 2,
    TotalTransmitRate = 3,
    TotalReceiveRate = 4,
    SessionTransmitted = 5,
    SessionReceived = 6,
    SessionSeconds = 7,
    SessionTransmitRate = 8,
    SessionReceiveRate = 9,
  };

  Statistics() = default;
  Statistics(const Statistics&) = default;
  virtual ~Statistics() = default;
  virtual void eventStatisticsUpdated() {}
  virtual void eventFailure(Result&) {}

  static void init();
  static void exit();
  static void startSession(bool gprs);
  static void endSession();
  static bool isDataConnectionActive();
  // Values beyond the 32-bit range read as the largest 32-bit value.
  static int getInformation(InformationType type);
  // A copy made for the calling thread: it stays as it is when another thread
  // resets the statistics, until this thread asks again.
  static const WCHAR* getResetTime();
  static Result reset();

  static EventHandlerList<Statistics>& handlerList();

  // The timer's procedure, every 1000 ms while a session is open.
  static void updateStatistics();

  // Written on the driver thread, read on the user-interface and forwarder threads.
  static std::atomic<bool> mIsActiveSession;
  static int32_t mPreviousTxCounter;
  static int32_t mPreviousRxCounter;
  static uint64_t mPreviousTime;

 private:
  static void save();
  static void notify();
};

}  // namespace GSM
