#include "ScreenWatch.h"

#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hdk/Device.h"
#include "hdk/SurfaceFile.h"

namespace hdk::display {
namespace {

namespace fs = std::filesystem;

// Only modifications, arrivals and departures: the display's own looks open
// the handheld's files for writing too (the shared values take a lock that
// way), and a close after such a look would wake it again and again.
constexpr uint32_t kChanges = IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

struct Folder {
  std::filesystem::path path;
  uint32_t events;
};

// The folders whose files make the screen: the shared values (foreground,
// title bar), the window records and the surfaces; of the handheld's own
// folder (its log is there), only the arrival of those.
std::vector<Folder> watchedFolders() {
  const std::filesystem::path& device = deviceDirectory();
  return {{device, IN_CREATE | IN_MOVED_TO},
          {device / "user", kChanges},
          {device / "user" / "windows", kChanges},
          {device / "surfaces", kChanges}};
}

// A surface's name from its file's, for the names SurfaceFile gives windows;
// empty for anything else (a surface being written under a temporary name).
std::string surfaceName(const fs::path& file) {
  if (file.extension() != ".surface") return {};
  const std::string stem = file.stem().string();
  for (char c : stem) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return {};
  }
  return stem;
}

long waitForAny(std::vector<futex_waitv>& waiters, const timespec* until) {
  return syscall(SYS_futex_waitv, waiters.data(), waiters.size(), 0, until, CLOCK_MONOTONIC);
}

}  // namespace

ScreenWatch::ScreenWatch(std::function<void()> changed, std::chrono::milliseconds pace)
    : changed_(std::move(changed)), pace_(pace), stopFd_(eventfd(0, EFD_CLOEXEC)) {
  // The program's signals (SIGTERM and SIGINT, which SDL turns into its quit
  // event) go to its own thread, whose wait they end; a watch's thread
  // taking one would leave the window open until the screen changed.
  auto quiet = [](auto watch) {
    return [watch] {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      watch();
    };
  };
  folderThread_ = std::thread(quiet([this] { watchFolders(); }));
  paintThread_ = std::thread(quiet([this] { watchPaints(); }));
}

ScreenWatch::~ScreenWatch() {
  stopping_ = true;
  const uint64_t one = 1;
  if (stopFd_ >= 0 && ::write(stopFd_, &one, sizeof one) < 0) {
    // The folder watch then ends at its next change.
  }
  nudge();
  folderThread_.join();
  paintThread_.join();
  if (stopFd_ >= 0) ::close(stopFd_);
}

void ScreenWatch::nudge() {
  folders_.fetch_add(1);
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&folders_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void ScreenWatch::watchFolders() {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return;
  const std::vector<Folder> folders = watchedFolders();
  for (;;) {
    // A folder not made yet (the handheld not booted) is watched once its
    // parent's event told it came; adding a watch twice keeps one. The paint
    // watch looks after the watches are in place, so nothing made in between
    // goes unseen.
    for (const Folder& folder : folders) inotify_add_watch(watch, folder.path.c_str(), folder.events);
    nudge();
    pollfd waits[2] = {{watch, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(waits, stopFd_ >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
    if (stopping_) break;
    alignas(inotify_event) char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    }
  }
  ::close(watch);
}

void ScreenWatch::watchPaints() {
  const fs::path folder = deviceDirectory() / "surfaces";
  std::vector<std::unique_ptr<SurfaceFile>> surfaces;
  std::vector<uint32_t> told;
  uint32_t toldFolders = folders_.load() - 1;  // the first look tells
  bool waitsWork = true;
  while (!stopping_) {
    const uint32_t folders = folders_.load();
    if (folders != toldFolders) {
      surfaces.clear();
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = surfaceName(entry.path());
        if (name.empty()) continue;
        if (auto surface = SurfaceFile::open(name)) surfaces.push_back(std::move(surface));
      }
    }
    std::vector<uint32_t> frames;
    for (const auto& surface : surfaces) frames.push_back(surface->frame());
    if (folders != toldFolders || frames != told) {
      changed_();
      toldFolders = folders;
      told = std::move(frames);
      std::this_thread::sleep_for(pace_);
      continue;
    }
    // Sleeps until a counter differs from what was told. A kernel without
    // vectored futex waits, or more surfaces than one wait takes, falls back
    // to looking once a pace.
    std::vector<futex_waitv> waiters;
    waiters.push_back({folders, reinterpret_cast<uintptr_t>(&folders_), FUTEX_32 | FUTEX_PRIVATE_FLAG, 0});
    for (size_t i = 0; i < surfaces.size() && waiters.size() < FUTEX_WAITV_MAX; ++i) {
      waiters.push_back({told[i], reinterpret_cast<uintptr_t>(surfaces[i]->frameWord()), FUTEX_32, 0});
    }
    const bool whole = waiters.size() == surfaces.size() + 1;
    if (waitsWork) {
      timespec until{};
      if (!whole) {
        clock_gettime(CLOCK_MONOTONIC, &until);
        const auto ns = until.tv_nsec + std::chrono::nanoseconds(pace_).count();
        until.tv_sec += ns / 1000000000;
        until.tv_nsec = ns % 1000000000;
      }
      if (waitForAny(waiters, whole ? nullptr : &until) < 0 && errno == ENOSYS) waitsWork = false;
    }
    if (!waitsWork) std::this_thread::sleep_for(pace_);
  }
}

}  // namespace hdk::display
