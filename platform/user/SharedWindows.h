// The handheld-wide part of the window manager, kept in the handheld's
// directory so that every process sees it: window handles (unique across
// processes), a record of every window, and the registered message names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "WindowRecord.h"

namespace hdk::user {

class SharedWindows {
 public:
  // A fresh handle for a new window; handles are 32-bit, as on the handheld,
  // and never given twice within one handheld.
  static uint32_t allocateHandle();
  static void publish(uint32_t window, const WindowRecord& record);
  static void withdraw(uint32_t window);
  // The record of a window whose process still runs.
  static std::optional<WindowRecord> find(uint32_t window);
  // Every live window, newest first.
  static std::vector<std::pair<uint32_t, WindowRecord>> all();
  // A stacking number above every one given before in this handheld.
  static uint32_t raiseZ();
  // The number of a new pen-down, one above the handheld's last: every press
  // takes one, wherever it goes (a window, the title bar, the task bar).
  static uint32_t numberPenDown();
  // Handheld-wide values of the window manager ("foreground", "capture"):
  // 0 when never set.
  static uint32_t value(const char* name);
  static void setValue(const char* name, uint32_t value);
  // 0xC000 + the name's place in the handheld's list, appending it when new;
  // 0 when the list cannot be written.
  static uint32_t registerMessage(std::u16string_view name);
};

bool processIsAlive(uint32_t pid);

}  // namespace hdk::user
