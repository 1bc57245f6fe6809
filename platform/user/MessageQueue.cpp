#include "MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "Painting.h"
#include "WindowManager.h"
#include "hdk/Clock.h"
#include "win32/input.h"
#include "win32/kernel.h"

namespace hdk::user {
namespace {

// Windows keeps timers at least this far apart.
constexpr UINT kMinimumTimerMs = 10;
// How often a waiting sender asks whether its answer can still come.
constexpr uint64_t kLivenessCheckMs = 500;

std::mutex queuesGuard;
std::map<DWORD, std::weak_ptr<MessageQueue>>& queues() {
  static auto* all = new std::map<DWORD, std::weak_ptr<MessageQueue>>;
  return *all;
}

// Ends the thread's queue and destroys its windows when the thread ends.
struct ThreadQueue {
  std::shared_ptr<MessageQueue> queue;
  ~ThreadQueue() {
    if (!queue) return;
    WindowManager::instance().threadEnded(queue->threadId());
    queue->shutDown();
    std::lock_guard lock(queuesGuard);
    queues().erase(queue->threadId());
  }
};
thread_local ThreadQueue threadQueue;

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::current() {
  if (!threadQueue.queue) {
    threadQueue.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard lock(queuesGuard);
    queues()[threadQueue.queue->threadId()] = threadQueue.queue;
  }
  return threadQueue.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ofThread(DWORD threadId) {
  std::lock_guard lock(queuesGuard);
  auto found = queues().find(threadId);
  return found == queues().end() ? nullptr : found->second.lock();
}

void MessageQueue::changed() {
  ++changes_;
  condition_.notify_all();
}

namespace {
std::atomic<uint64_t> penPointBits{0};

}  // namespace

void MessageQueue::setPenPoint(POINT point) {
  penPointBits = (static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32) | static_cast<uint32_t>(point.x);
}

POINT MessageQueue::penPoint() {
  uint64_t bits = penPointBits;
  return POINT{static_cast<int32_t>(bits & 0xFFFFFFFF), static_cast<int32_t>(bits >> 32)};
}

namespace {
MSG stamped(MSG message) {
  message.pt = MessageQueue::penPoint();
  return message;
}
}  // namespace

bool MessageQueue::post(const MSG& message, Payload payload) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return false;
  posted_.push_back({stamped(message), std::move(payload)});
  changed();
  return true;
}

void MessageQueue::postFirst(const MSG& message) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  posted_.push_front({stamped(message), nullptr});
  changed();
}

void MessageQueue::postInput(HWND window, InputConversion convert) {
  std::vector<InputConversion> one;
  one.push_back(std::move(convert));
  postInputs(window, std::move(one));
}

void MessageQueue::postInputs(HWND window, std::vector<InputConversion> converts) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  for (auto& convert : converts) input_.push_back({MSG{window, WM_NULL, 0, 0, 0, {0, 0}}, std::move(convert)});
  changed();
}

void MessageQueue::taken(const MSG& message) {
  lastPoint_ = message.pt;
  lastTime_ = message.time;
  // The stylus is the left button: down from the press taken to the release
  // taken, whichever loop of the thread took them.
  if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK) keys_[VK_LBUTTON] |= 0x80;
  if (message.message == WM_LBUTTONUP) keys_[VK_LBUTTON] &= static_cast<uint8_t>(~0x80);
  if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) return;
  auto& key = keys_[message.wParam & 0xFF];
  if (message.message == WM_KEYDOWN) {
    if (!(key & 0x80)) key ^= 0x01;
    key |= 0x80;
  } else {
    key &= static_cast<uint8_t>(~0x80);
  }
}

HWND MessageQueue::focus() {
  std::lock_guard lock(mutex_);
  return focus_;
}

void MessageQueue::setFocus(HWND window) {
  std::lock_guard lock(mutex_);
  focus_ = window;
}

HWND MessageQueue::active() {
  std::lock_guard lock(mutex_);
  return active_;
}

void MessageQueue::setActive(HWND window) {
  std::lock_guard lock(mutex_);
  active_ = window;
}

uint8_t MessageQueue::keyState(int virtualKey) {
  std::lock_guard lock(mutex_);
  return keys_[virtualKey & 0xFF];
}

POINT MessageQueue::lastPoint() {
  std::lock_guard lock(mutex_);
  return lastPoint_;
}

DWORD MessageQueue::lastTime() {
  std::lock_guard lock(mutex_);
  return lastTime_;
}

void MessageQueue::postQuit(int exitCode) {
  std::lock_guard lock(mutex_);
  quit_ = true;
  quitCode_ = exitCode;
  changed();
}

void MessageQueue::deliverSent(std::shared_ptr<SentMessage> sent) {
  {
    std::lock_guard lock(mutex_);
    if (!shutDown_) {
      sent_.push_back(std::move(sent));
      changed();
      return;
    }
  }
  sent->complete(0);
}

void MessageQueue::finish(const std::shared_ptr<PendingReply>& reply, LRESULT result) {
  std::lock_guard lock(reply->waiter->mutex_);
  reply->done = true;
  reply->result = result;
  reply->waiter->changed();
}

bool MessageQueue::matches(const MSG& message, HWND filter, UINT first, UINT last) {
  if (first != 0 || last != 0) {
    if (message.message < first || message.message > last) return false;
  }
  if (!filter) return true;
  // A window filter takes the window's own messages and its children's.
  for (HWND window = message.hwnd; window; window = WindowManager::instance().parentOf(window)) {
    if (window == filter) return true;
  }
  return false;
}

bool MessageQueue::take(MSG& message, HWND filter, UINT first, UINT last, bool remove, bool wait) {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (!sent_.empty()) {
      auto sent = std::move(sent_.front());
      sent_.pop_front();
      lock.unlock();
      handleSent(sent);
      continue;
    }
    auto posted = std::find_if(posted_.begin(), posted_.end(),
                               [&](const Posted& p) { return matches(p.message, filter, first, last); });
    if (posted != posted_.end()) {
      message = posted->message;
      message.lParam = payloadParam(posted->payload, message.lParam);
      if (remove) {
        retrieved_ = std::move(posted->payload);
        posted_.erase(posted);
        taken(message);
      }
      return true;
    }
    if (!input_.empty() && input_.front().convert) {
      auto convert = std::move(input_.front().convert);
      input_.pop_front();
      lock.unlock();
      std::optional<MSG> converted = convert();
      lock.lock();
      if (converted) input_.push_front({*converted, nullptr});
      continue;
    }
    if (!input_.empty() && matches(input_.front().message, filter, first, last)) {
      message = input_.front().message;
      if (remove) {
        input_.pop_front();
        taken(message);
      }
      return true;
    }
    if (quit_) {
      message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, 0, {0, 0}};
      if (remove) quit_ = false;
      return true;
    }
    // Painting comes after posted messages and before timers. The painting
    // state has its own lock, so the queue's is let go while it is asked.
    uint64_t seen = changes_;
    lock.unlock();
    HWND paint = nextWindowToPaint(this, [&](HWND window) {
      return matches(MSG{window, WM_PAINT, 0, 0, 0, {0, 0}}, filter, first, last);
    });
    if (paint) {
      message = stamped(MSG{paint, WM_PAINT, 0, 0, static_cast<DWORD>(clock::now()), {0, 0}});
      return true;
    }
    lock.lock();
    uint64_t now = clock::now();
    uint64_t nextDue = clock::kNoDeadline;
    Timer* due = nullptr;
    for (auto& timer : timers_) {
      MSG probe{timer.window, WM_TIMER, timer.id, 0, 0, {0, 0}};
      if (!matches(probe, filter, first, last)) continue;
      if (timer.due <= now && (!due || timer.due < due->due)) due = &timer;
      nextDue = std::min(nextDue, timer.due);
    }
    if (due) {
      message = stamped(MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback),
                            static_cast<DWORD>(now), {0, 0}});
      if (remove) taken(message);
      // The periods that passed while nobody looked make this one message.
      if (remove) due->due = now + due->interval;
      return true;
    }
    if (!wait) return false;
    clock::waitUntil(condition_, lock, nextDue, [&] { return changes_ != seen; });
  }
}

void MessageQueue::wake() {
  std::lock_guard lock(mutex_);
  changed();
}

LRESULT MessageQueue::waitForReply(const std::shared_ptr<PendingReply>& reply,
                                   const std::function<bool()>& stillPossible) {
  uint64_t nextCheck = clock::now() + kLivenessCheckMs;
  for (;;) {
    std::unique_lock lock(mutex_);
    if (reply->done) return reply->result;
    if (!sent_.empty()) {
      auto sent = std::move(sent_.front());
      sent_.pop_front();
      lock.unlock();
      handleSent(sent);
      continue;
    }
    if (clock::now() >= nextCheck) {
      lock.unlock();
      if (!stillPossible()) return 0;
      nextCheck = clock::now() + kLivenessCheckMs;
      continue;
    }
    uint64_t seen = changes_;
    clock::waitUntil(condition_, lock, nextCheck, [&] { return changes_ != seen; });
  }
}

UINT_PTR MessageQueue::setTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  std::lock_guard lock(mutex_);
  UINT interval = std::max(elapseMs, kMinimumTimerMs);
  uint64_t due = clock::now() + interval;
  if (!window) {
    // A timer without a window gets its own id unless it names one of the
    // thread's windowless timers.
    bool known = id && std::any_of(timers_.begin(), timers_.end(),
                                   [&](const Timer& t) { return !t.window && t.id == id; });
    if (!known) id = nextTimerId_++;
  }
  auto existing = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
  if (existing != timers_.end()) {
    *existing = {window, id, interval, due, callback};
  } else {
    timers_.push_back({window, id, interval, due, callback});
  }
  changed();
  return window ? (id ? id : 1) : id;
}

bool MessageQueue::killTimer(HWND window, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  auto removed = std::remove_if(timers_.begin(), timers_.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; });
  bool found = removed != timers_.end();
  timers_.erase(removed, timers_.end());
  return found;
}

bool MessageQueue::isTimerCallback(UINT_PTR id, TIMERPROC callback) {
  std::lock_guard lock(mutex_);
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.id == id && t.callback == callback; });
}

void MessageQueue::forgetWindow(HWND window) {
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [&](const Posted& p) { return p.message.hwnd == window; });
  std::erase_if(input_, [&](const Input& i) { return i.message.hwnd == window; });
  if (focus_ == window) focus_ = nullptr;
  if (active_ == window) active_ = nullptr;
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

void MessageQueue::shutDown() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    waiting.swap(sent_);
    posted_.clear();
    input_.clear();
    timers_.clear();
  }
  for (auto& sent : waiting) sent->complete(0);
}

void handleSent(const std::shared_ptr<SentMessage>& sent) {
  LRESULT result = WindowManager::instance().callProcedure(sent->window, sent->message, sent->wParam,
                                                           payloadParam(sent->payload, sent->lParam));
  sent->complete(result);
}

}  // namespace hdk::user
