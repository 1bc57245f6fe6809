// MPX1: as a stream device: the multiplexer head with its threads, and one
// record per open handle. The entries MPX_Init ... MPX_IOControl are in
// MpxEntries.cpp.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DriverTexts.h"
#include "KernelMuxEnvironment.h"
#include "MPXHead.h"
#include "MultiplexerThreads.h"
#include "ParentPort.h"
#include "PcCardClient.h"
#include "PlatformDialUpDirectory.h"
#include "TraceFileOutput.h"
#include "TraceLog.h"
#include "WritePath.h"
#include "win32/serial.h"

namespace chanmux {

struct MuxOpen;

struct MuxDevice {
  KernelMuxEnvironment environment;
  // The trace: the file when the "LogMUX" mask asks for one, else silence.
  SilentTraceLog silent;
  std::unique_ptr<TraceFileOutput> traceOutput;
  std::unique_ptr<TraceFile> traceFile;
  TraceLog* traceLog = &silent;
  PlatformDialUpDirectory directory;
  // The texts of the reboot prompt, from the language file when there is one.
  std::unique_ptr<DriverTexts> texts;
  // The jacket's card and the parent port on it; the line the multiplexer
  // uses is the parent port's (or one a test host attached).
  std::unique_ptr<PcCardClient> card;
  std::unique_ptr<ParentPort> parent;
  SerialLine* line = nullptr;
  std::unique_ptr<MPXHead> head;
  std::unique_ptr<WritePath> writePath;
  std::unique_ptr<MultiplexerThreads> threads;
  std::thread reader;
  std::atomic<bool> running{false};
  // Orders the read thread's setting of the parent port's wait mask against
  // the stop's clearing of it.
  std::mutex readWaitMutex;
  std::atomic<bool> unmated{false};
  DCB dcb{};
  COMMTIMEOUTS timeouts{};
  // The PIN gate and the traffic notifications, named for other processes.
  HANDLE pinOpen = nullptr;
  HANDLE pinSuccess = nullptr;
  HANDLE pinFailure = nullptr;
  HANDLE initialisationComplete = nullptr;  // manual, set by COM_Init
  std::unique_ptr<MuxSignal> counterSignals[4];
  // The open MPX1: handles, for the card's removal and return notices.
  std::mutex opensMutex;
  std::vector<MuxOpen*> opens;
};

struct MuxOpen {
  MuxDevice* device = nullptr;
  std::shared_ptr<MPXOpenHead> handle;
  std::atomic<uint32_t> waitMask{0};
  std::atomic<bool> maskChanged{false};
  std::atomic<bool> closing{false};
  std::atomic<int> users{0};
  DCB dcb{};
  COMMTIMEOUTS timeouts{};
};

}  // namespace chanmux

namespace chanmux {
// The one multiplexer of the driver, while MPX1: exists; the ports reach the
// head through it for what has no control code (the dial-up AT DLCI, the
// unsolicited channel, the removed and flashing flags).
MuxDevice* currentMuxDevice();

// The exclamation beep of a driver that could not start. The window manager
// always runs on this handheld, so nobody is left without it.
void beepFailure();

// The path of the device manager's active key that COM_Init was given: the
// parent port finds the driver key's values through it.
void setActiveKeyPath(const std::u16string& path);
std::u16string activeKeyPath();
}  // namespace chanmux
