// The shell's jacket manager: runs the jacket's installer from its disk when
// the jacket comes (or is found at boot) and the uninstaller from \Windows
// when it goes, by the rule of hdk/JacketManager.h.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "win32/types.h"

namespace hdk::shell {

class JacketWatcher {
 public:
  JacketWatcher();
  ~JacketWatcher();
  JacketWatcher(const JacketWatcher&) = delete;
  JacketWatcher& operator=(const JacketWatcher&) = delete;

 private:
  void run();
  void check();
  void inserted(const std::u16string& identity);
  void removed();

  HANDLE slotChanged_ = nullptr;
  HANDLE volumesChanged_ = nullptr;
  HANDLE stop_ = nullptr;
  std::u16string present_;  // identity of the jacket in the slot, empty when none
  // The jacket in the slot needs its installer, and its disk had none yet:
  // the disk's volume may be mounted after the card is seen.
  bool awaitingDisk_ = false;
  std::thread thread_;
};

// Starts every program the StartUp folder's shortcuts name.
void startStartUpPrograms();

}  // namespace hdk::shell
