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
#include <optional>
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
  // Posts ahead of everything waiting (the character TranslateMessage makes
  // is taken next).
  void postFirst(const MSG& message);
  // Input for this thread, in order, taken after the posted messages: when
  // the thread reaches it, `convert` runs on the thread and gives the message
  // it becomes (for a window of this thread) or nothing (it went elsewhere,
  // or was only work to do, such as an activation asked by another process).
  // So a pen-up is routed only after the pen-down before it was handled.
  using InputConversion = std::function<std::optional<MSG>()>;
  void postInput(HWND window, InputConversion convert);
  // Several inputs that arrived as one (a tap's press and release), queued
  // at once so that the thread never reaches the first without the others.
  void postInputs(HWND window, std::vector<InputConversion> converts);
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

  // Input state of the thread.
  HWND focus();
  void setFocus(HWND window);
  HWND active();
  void setActive(HWND window);
  // Key state as of the key and pen messages taken: 0x80 down, 0x01 toggled
  // (the stylus is VK_LBUTTON).
  uint8_t keyState(int virtualKey);
  // The pen point and time of the last message taken.
  POINT lastPoint();
  DWORD lastTime();

  // Where the pen last was in this process; every message posted carries it.
  static void setPenPoint(POINT point);
  static POINT penPoint();

 private:
  struct Posted {
    MSG message;
    Payload payload;
  };
  struct Input {
    MSG message;
    InputConversion convert;  // set while the input is not yet a message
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
  std::deque<Input> input_;
  bool quit_ = false;
  int quitCode_ = 0;
  bool shutDown_ = false;
  std::vector<Timer> timers_;
  UINT_PTR nextTimerId_ = 1;
  HWND focus_ = nullptr;
  HWND active_ = nullptr;
  uint8_t keys_[256] = {};
  POINT lastPoint_{0, 0};
  DWORD lastTime_ = 0;
  void taken(const MSG& message);  // with mutex_ held
  Payload retrieved_;  // the copy behind the message last taken, kept while it is handled
};

// Runs a sent message's window procedure on this thread and completes it.
void handleSent(const std::shared_ptr<SentMessage>& sent);

}  // namespace hdk::user
