// The scope guard on the one library-wide critical section. It guards the
// driver's command queues, the receiver window's lists, the timer list and
// thread starts; nothing runs a completion or a command while holding it.
#pragma once

class LibraryLock {
 public:
  LibraryLock();
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
};
