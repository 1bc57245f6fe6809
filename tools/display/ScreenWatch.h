// Tells the display when the handheld's screen may have changed, and sleeps
// in between: a window painted (its surface's frame counter moved), or a
// window record, a surface, the foreground or the title bar's state changed
// in the handheld's folder. Looking for changes every frame kept the display
// at a tenth of a core on a screen at rest.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace hdk::display {

class ScreenWatch {
 public:
  // `changed` is called on the watch's own thread, at most once a `pace`:
  // changes within a pace are told once, at its end.
  ScreenWatch(std::function<void()> changed, std::chrono::milliseconds pace);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

 private:
  void watchFolders();
  void watchPaints();
  // Moves the word the paint watch sleeps on besides the surfaces' counters.
  void nudge();

  std::function<void()> changed_;
  std::chrono::milliseconds pace_;
  std::atomic<bool> stopping_{false};
  // Moves with every change of the folders: the paint watch then maps the
  // surfaces anew, as windows came or went.
  std::atomic<uint32_t> folders_{0};
  int stopFd_ = -1;
  std::thread folderThread_;
  std::thread paintThread_;
};

}  // namespace hdk::display
