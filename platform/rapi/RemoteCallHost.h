// The handheld's end of the desktop link: listens on the handheld's link
// socket and serves one desktop session at a time, one call at a time. Files
// and libraries opened for a session belong to it: a handle value the desktop
// sends is taken only when the session itself opened it, and what is left
// open is closed when the session ends. A session's end also leaves the flash
// disk write-protected, whatever the desktop switched on and did not switch
// off again (a desktop that drops the link mid-run is the usual case).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace hdk::rapi {

class RemoteCallHost {
 public:
  RemoteCallHost() = default;
  ~RemoteCallHost();
  RemoteCallHost(const RemoteCallHost&) = delete;
  RemoteCallHost& operator=(const RemoteCallHost&) = delete;

  // Listens on this process's handheld and serves on a thread of its own.
  bool start();
  // Ends the listening and any session going on.
  void stop();
  // Serves in the calling thread until stop() (the host program's loop).
  bool run();
  // Sessions that have ended so far.
  int sessionsEnded() const { return sessionsEnded_; }

 private:
  void serve();

  std::mutex mutex_;
  int listener_ = -1;
  int session_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<int> sessionsEnded_{0};
  std::thread thread_;
};

}  // namespace hdk::rapi
