// The message queue of one thread: messages sent to its windows (handled
// first, also while the thread waits for its own send), posted messages in
// posting order, the quit request, and timers, which are a state of the
// queue rather than messages in it: a due timer yields one WM_TIMER when
// nothing is posted, however many periods passed.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Marshal.h"
#include "win32/user.h"

namespace hdk::user {

class MessageQueue;

// A send's answer, waited for by the sending thread.
struct PendingReply {
  std::shared_ptr<MessageQueue> waiter;
  bool done = false;
  LRESULT result = 0;
};

struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  Payload payload;
  std::function<void(LRESULT)> complete;  // called once, with the procedure's result or 0
};

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  // The calling thread's queue, made on first use.
  static std::shared_ptr<MessageQueue> current();
  // The queue of a thread of this process, or null.
  static std::shared_ptr<MessageQueue> ofThread(DWORD threadId);

  explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}
  DWORD threadId() const { return threadId_; }

  bool post(const MSG& message, Payload payload);
  void postQuit(int exitCode);
  // Queues a send for this thread; a queue whose thread has ended answers 0.
  void deliverSent(std::shared_ptr<SentMessage> sent);
  static void finish(const std::shared_ptr<PendingReply>& reply, LRESULT result);

  // GetMessageW and PeekMessageW: handles the sends waiting, then takes a
  // posted message, the quit request or a due timer. False when `wait` is
  // off and nothing matched.
  bool take(MSG& message, HWND filter, UINT first, UINT last, bool remove, bool wait);
  // Waits for a reply, handling sends to this thread meanwhile. `stillPossible`
  // is asked now and then; when it says no, the wait ends with 0.
  LRESULT waitForReply(const std::shared_ptr<PendingReply>& reply, const std::function<bool()>& stillPossible);

  UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
  bool killTimer(HWND window, UINT_PTR id);
  bool isTimerCallback(UINT_PTR id, TIMERPROC callback);
  // Drops what belongs to a destroyed window: its posted messages and timers.
  void forgetWindow(HWND window);
  // The thread ended: every send still waiting is answered with 0.
  void shutDown();
  // Something the queue reports without a message in it (a window's update
  // area) changed: a waiting GetMessage looks again.
  void wake();

 private:
  struct Posted {
    MSG message;
    Payload payload;
  };
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    uint64_t due;
    TIMERPROC callback;
  };

  void changed();  // with mutex_ held
  static bool matches(const MSG& message, HWND filter, UINT first, UINT last);

  const DWORD threadId_;
  std::mutex mutex_;
  std::condition_variable condition_;
  uint64_t changes_ = 0;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::deque<Posted> posted_;
  bool quit_ = false;
  int quitCode_ = 0;
  bool shutDown_ = false;
  std::vector<Timer> timers_;
  UINT_PTR nextTimerId_ = 1;
  Payload retrieved_;  // the copy behind the message last taken, kept while it is handled
};

// Runs a sent message's window procedure on this thread and completes it.
void handleSent(const std::shared_ptr<SentMessage>& sent);

}  // namespace hdk::user
