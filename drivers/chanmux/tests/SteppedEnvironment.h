// A hand-stepped clock whose waits let the scripted modem's answers reach the
// multiplexer on the same thread, so a test runs the read path, the control
// thread and the flags thread in a fixed order and never sleeps.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "MPXHead.h"
#include "MuxEnvironment.h"
#include "ScriptedModem.h"

namespace chanmux::testing {

class SteppedEnvironment : public MuxEnvironment {
 public:
  uint32_t tickCount() override { return now; }
  void sleep(uint32_t ms) override {
    deliverReceived();
    now += ms;
  }
  std::unique_ptr<MuxSignal> createSignal(bool manualReset, bool initiallySet) override {
    return std::make_unique<Signal>(*this, manualReset, initiallySet);
  }

  void attach(MPXHead& head, ScriptedModem& modem) {
    head_ = &head;
    modem_ = &modem;
  }

  // What the read thread does when the line has data.
  bool deliverReceived() {
    if (!head_ || !modem_->hasPending() || !head_->multiplexerMode()) return false;
    head_->HDLCRead();
    return true;
  }

  // Runs the read, control and flags threads until none has anything to do.
  void runUntilIdle() {
    for (int turn = 0; turn < 10000; ++turn) {
      if (deliverReceived()) continue;
      if (head_->ControlThreadStep(0)) continue;
      if (head_->FlagsThreadStep(0)) continue;
      return;
    }
    ADD_FAILURE() << "the multiplexer never became idle";
  }

  uint32_t now = 0;

 private:
  class Signal : public MuxSignal {
   public:
    Signal(SteppedEnvironment& environment, bool manualReset, bool initiallySet)
        : environment_(environment), manualReset_(manualReset), set_(initiallySet) {}
    void set() override { set_ = true; }
    void reset() override { set_ = false; }
    bool wait(uint32_t timeoutMs) override {
      for (;;) {
        if (set_) {
          if (!manualReset_) set_ = false;
          return true;
        }
        if (timeoutMs == 0 || !environment_.deliverReceived()) break;
      }
      // Nothing can set it now: the time-out runs out (a wait without limit
      // gives up at once rather than hang the test).
      if (timeoutMs != kWaitForever) environment_.now += timeoutMs;
      return false;
    }

   private:
    SteppedEnvironment& environment_;
    bool manualReset_;
    bool set_;
  };

  MPXHead* head_ = nullptr;
  ScriptedModem* modem_ = nullptr;
};

}  // namespace chanmux::testing
