// The owner of the AT command channel: runs commands one at a time from two
// queues (priority and normal) whose use depends on its state.
//
// The driver thread opens "HDX2:" with the multiplexer, starts DriverThread
// and the unsolicited reader, initialises the modem and then serves the queues
// after every wake; a modem that stops answering is tested and recovered.
#pragma once

#include <atomic>
#include <cstdint>

#include "AtStream.h"
#include "Command.h"
#include "DriverThread.h"
#include "PointerArray.h"
#include "Result.h"
#include "Thread.h"
#include "UnsolicitedThread.h"
#include "win32/types.h"

class Driver : public Thread {
 public:
  enum State {
    cOutOfOrder = 0,     // not running, or the channel cannot be used
    cInitializing = 1,   // channel open, modem being initialised: priority queue only
    cRunning = 2,        // priority first, then normal
    cStopped = 3,        // suspended or the jacket gone; stream aborted
    cCrashRecovery = 4,  // the multiplexer reported a modem restart
    cCrashTest = 5,      // the modem stopped answering
  };

  // The first driver constructed is the library's one global driver. The
  // unsolicited reader uses `unsolicitedChannel` when one is given, else a
  // serial channel of its own on "HDX1:".
  explicit Driver(AtPort& channel, AtStreamListener& listener = AtStreamListener::library(),
                  AtPort* unsolicitedChannel = nullptr);
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() override;

  // The driver thread's body and its stop (see Thread).
  void run() override;
  bool stop() override;

  static Driver* get();

  GSM::Result enqueue(Command* command, bool priority);
  bool isQueued(int32_t sequenceNumber) const;
  // Any thread: a queued command became ready; the driver serves its queues again.
  void wake();
  AtStream& getStream() { return stream_; }
  GSM::Result getChannelStatus() const;
  void enableCrashDetection(bool on) { crashDetection_ = on; }
  bool isCrashDetectionOn() const { return crashDetection_; }

  // Whether the port named is the jacket's, by the plug-and-play identity of
  // the active driver entry that carries that port name.
  static bool isJacketPort(const WCHAR* portName);

  int getState() const { return state_; }
  void setState(int state);
  void startRunning();
  void suspend();
  void resume(bool test);
  void restartAfterCrash();

  // Runs queued commands while the state allows: priority commands first,
  // normal ones only in state 2. A silent modem in state 2 with crash
  // detection on ends the serving in state 5 (true), for the recovery to run.
  bool serveQueues();
  // In state 4 or 5: tests the modem (state 5) and restarts the multiplexer
  // and the modem when needed.
  void recover();
  // Completes each waiting command with 4213, or discards it when it is
  // discardable (Command::discard); a stopping driver deletes them all.
  void flushQueue(bool priority);

  // The basic initialisation of the modem: echo off, numeric errors and the
  // vendor's indications, then (unless `withoutRegistration`) the network
  // registration, reported as device status 16 (registered) or 7. Returns the
  // stream's result.
  GSM::Result initialize(bool withoutRegistration);
  bool isInitializationPending() const { return initializationPending_; }

  // From stop until the next run, commands are refused and flushed ones deleted.
  void beginRun();
  HANDLE getWakeEvent() const { return wake_; }

 private:
  // The first ready command, priority queue first.
  Command* takeNext(bool normalToo);
  // Ends the driver as a failed start does: the loop does not run.
  void failStart();
  // Waits `ms` unless a stop comes first; true when the whole pause passed
  // and no stop was asked for.
  bool pause(DWORD ms);

  PointerArray<Command> priority_;
  PointerArray<Command> normal_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  AtStreamListener& listener_;
  AtStream stream_;
  HANDLE wake_;
  // Set by stop, so that the run's pauses end at once (manual reset).
  HANDLE stopped_;
  std::atomic<int> state_{cOutOfOrder};
  std::atomic<bool> crashDetection_{false};
  std::atomic<bool> initializationPending_{true};
  DriverThread driverThread_;
  UnsolicitedThread unsolicitedThread_;
};
