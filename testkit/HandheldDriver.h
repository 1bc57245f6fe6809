// Drives a handheld from a test as a person would: taps, drags, holds, keys
// and typed text go in through the handheld's input (to whichever process
// owns the window), and after each the calling thread's own windows handle
// what reached them. Also the clock, the screen and a few queries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GoldenPicture.h"
#include "win32/input.h"

namespace hdk::testing {

class HandheldDriver {
 public:
  // Handles the calling thread's messages (translating keys and passing a
  // dialog's messages through IsDialogMessageW, as a program's message loop
  // does) until none is waiting; gives how many were handled.
  // Stops after `limit`, so a window that keeps posting cannot hang a test.
  static int pump(int limit = 10000);

  static bool tap(int x, int y);
  static bool press(int x, int y);
  static bool moveTo(int x, int y);
  static bool release(int x, int y);
  // Pen down at the start, `steps` moves along the line, up at the end.
  static bool drag(int fromX, int fromY, int toX, int toY, int steps = 4);
  // Pen down, the hand-stepped clock moved by `ms` (scaled mode: slept),
  // pen up.
  static bool hold(int x, int y, uint32_t ms);

  static bool keyDown(UINT virtualKey);
  static bool keyUp(UINT virtualKey);
  static bool key(UINT virtualKey);
  // Each character as the keys that type it (shift for the upper row);
  // characters no key types come from the input panel.
  static bool type(std::u16string_view text);

  // Moves the hand-stepped clock and handles the timers that fell due.
  static void advance(uint64_t ms);

  static std::u16string textOf(HWND window);

  // The whole screen, as the shell composes it.
  static std::vector<uint32_t> screen();
  static PictureComparison compareScreen(const std::string& goldenPath, const std::vector<RECT>& ignored);
};

}  // namespace hdk::testing
