// Message calls: the queue of the calling thread, posting and sending to
// windows of any thread or process of the handheld, timers, registered
// messages and the default window procedure.
#include <unistd.h>

#include <algorithm>
#include <map>

#include "MessageTransport.h"
#include "Painting.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/input.h"
#include "win32/kernel.h"

using hdk::user::MessageQueue;
using hdk::user::MessageTransport;
using hdk::user::SharedWindows;
using hdk::user::WindowManager;

namespace {

uint32_t ownPid() { return static_cast<uint32_t>(::getpid()); }

// The top-level windows of every process of the handheld.
std::vector<std::pair<uint32_t, hdk::user::WindowRecord>> topLevelWindows() {
  auto all = SharedWindows::all();
  std::erase_if(all, [](const auto& w) { return (w.second.style & WS_CHILD) != 0; });
  return all;
}

// A window of this process is reached through its queue directly, any other through the process
// named in its shared record. With a payload the message carries lParam 0, because the caller's
// pointer may be gone by the time the message is taken.
BOOL postTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const hdk::user::Payload& payload) {
  if (auto local = WindowManager::instance().find(window)) {
    return local->queue->post(MSG{window, message, wParam, payload ? 0 : lParam, GetTickCount(), {0, 0}}, payload);
  }
  auto record = SharedWindows::find(hdk::user::handleValue(window));
  // A record naming this process is no help here: the window manager has just failed to find that
  // window, so the handle counts as invalid.
  if (!record || record->pid == ownPid() ||
      !MessageTransport::instance().post(record->pid, window, message, wParam, lParam, payload)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Three routes: a direct call for a window of the calling thread, a queued send for another thread
// of this process, and the transport for another process.
LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::instance();
  if (auto local = manager.find(window)) {
    auto current = MessageQueue::current();
    // Called straight away, ahead of anything in the queue; queued instead, the send would wait on
    // the very thread that has to answer it.
    if (local->queue == current) return manager.callProcedure(window, message, wParam, lParam);
    // Another thread of this process: the pointer stays valid, as the sender
    // waits for the answer.
    auto reply = std::make_shared<hdk::user::PendingReply>();
    reply->waiter = current;
    auto sent = std::make_shared<hdk::user::SentMessage>(hdk::user::SentMessage{
        window, message, wParam, lParam, nullptr,
        [reply](LRESULT result) { MessageQueue::finish(reply, result); }});
    auto target = local->queue;
    target->deliverSent(sent);
    // If the window is destroyed before its thread answers, the check says no and the send returns
    // 0 instead of waiting on.
    return current->waitForReply(reply, [window] { return WindowManager::instance().find(window) != nullptr; });
  }
  auto record = SharedWindows::find(hdk::user::handleValue(window));
  if (!record || record->pid == ownPid()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The data behind lParam is copied, as the other process cannot read this one's memory.
  return MessageTransport::instance().send(record->pid, window, message, wParam, lParam,
                                           hdk::user::copyPayload(message, wParam, lParam));
}

}  // namespace

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (!message || (window && !WindowManager::instance().find(window))) {
    // The error result is -1, which is not zero, so a loop that tests only for FALSE keeps running
    // on it.
    SetLastError(message ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  // With waiting on, the result of take() is not needed; the quit request is recognised by its
  // message number.
  MessageQueue::current()->take(*message, window, filterMin, filterMax, true, true);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return MessageQueue::current()->take(*message, window, filterMin, filterMax, (remove & PM_REMOVE) != 0, false);
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (message->message == WM_TIMER && message->lParam) {
    auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    // Only a callback the thread's own timer named is called.
    if (!MessageQueue::current()->isTimerCallback(message->wParam, callback)) return 0;
    callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
  }
  // A message posted to the thread rather than to a window has no procedure to run.
  if (!message->hwnd) return 0;
  return WindowManager::instance().callProcedure(message->hwnd, message->message, message->wParam,
                                                 message->lParam);
}

void PostQuitMessage(int exitCode) { MessageQueue::current()->postQuit(exitCode); }

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied once before the loop, so a broadcast hands the same payload to each window it posts to.
  auto payload = hdk::user::copyPayload(message, wParam, lParam);
  if (window == HWND_BROADCAST) {
    for (const auto& [value, record] : topLevelWindows()) {
      postTo(hdk::user::windowOf(value), message, wParam, lParam, payload);
    }
    return TRUE;
  }
  // A null window means the calling thread's own queue, not a broadcast.
  if (!window) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  return postTo(window, message, wParam, lParam, payload);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only queues of this process are found, so the id of a thread elsewhere fails with
  // ERROR_INVALID_THREAD_ID.
  auto queue = MessageQueue::ofThread(threadId);
  auto payload = hdk::user::copyPayload(message, wParam, lParam);
  if (!queue || !queue->post(MSG{nullptr, message, wParam, payload ? 0 : lParam, GetTickCount(), {0, 0}}, payload)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Each window is waited for before the next one is sent to, and the individual results are
    // dropped.
    for (const auto& [value, record] : topLevelWindows()) sendTo(hdk::user::windowOf(value), message, wParam, lParam);
    return TRUE;
  }
  return sendTo(window, message, wParam, lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name || std::u16string_view(name).find_first_of(u"\r\n") != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex guard;
  // Ids are remembered per handheld as well as per name, since one process may move between
  // handhelds. The name is upper-cased for the key, so "Sync" and "SYNC" share an entry.
  static std::map<std::pair<std::string, std::u16string>, UINT> known;
  std::u16string key = hdk::upperCase(std::u16string_view(name));
  auto device = hdk::deviceDirectory().string();
  std::lock_guard lock(guard);
  if (auto found = known.find({device, key}); found != known.end()) return found->second;
  // Still under the lock, so two threads asking for the same new name do not both register it. A
  // failure is not remembered, and the next call tries again.
  UINT id = SharedWindows::registerMessage(name);
  if (!id) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  known[{device, key}] = id;
  return id;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  auto queue = MessageQueue::current();
  if (window) {
    auto local = WindowManager::instance().find(window);
    // A timer lives in the queue of the thread that sets it, so the window must belong to that
    // same thread.
    if (!local || local->queue != queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  return queue->setTimer(window, id, elapseMs, callback);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto queue = window ? nullptr : MessageQueue::current();
  if (window) {
    auto local = WindowManager::instance().find(window);
    if (!local) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Unlike SetTimer, this accepts a window of another thread and stops the timer in that
    // window's queue.
    queue = local->queue;
  }
  if (!queue->killTimer(window, id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::instance();
  // Painting, background erasing and control colours are settled here, before the switch.
  if (LRESULT painted = 0; hdk::user::defaultPainting(window, message, wParam, painted)) return painted;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ACTIVATE:
      // An activated window takes the focus (a dialog puts it on a control instead).
      if ((wParam & 0xFFFF) != WA_INACTIVE) SetFocus(window);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    // WM_SIZE and WM_MOVE are produced here, so a window procedure that keeps WM_WINDOWPOSCHANGED
    // to itself receives neither from this change.
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!position) return 0;
      if (!(position->flags & SWP_NOSIZE)) {
        // Width goes in the low word and height in the high word: 240 by 320 gives 0x014000F0.
        SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                     static_cast<LPARAM>(static_cast<WORD>(position->cx) | (static_cast<DWORD>(static_cast<WORD>(position->cy)) << 16)));
      }
      if (!(position->flags & SWP_NOMOVE)) {
        // Narrowing to WORD first keeps the sign bits of a negative x out of the y half: x = -5, y
        // = 10 gives 0x000AFFFB.
        SendMessageW(window, WM_MOVE, 0,
                     static_cast<LPARAM>(static_cast<WORD>(position->x) | (static_cast<DWORD>(static_cast<WORD>(position->y)) << 16)));
      }
      return 0;
    }
    case WM_SETTEXT: {
      auto local = manager.find(window);
      if (!local) return FALSE;
      {
        std::lock_guard lock(manager.mutex());
        // A null lParam clears the text. The lock ends with this block, before publish() is
        // called.
        local->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      }
      manager.publish(window);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto local = manager.find(window);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!local || !buffer || wParam == 0) return 0;
      std::lock_guard lock(manager.mutex());
      // wParam counts the terminating zero: with room for 5, "Settings" is cut to "Sett" and 4 is
      // returned. The test for 0 above keeps this subtraction from wrapping around.
      size_t copied = std::min(local->text.size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(local->text.begin(), copied, buffer);
      buffer[copied] = 0;
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH: {
      auto local = manager.find(window);
      if (!local) return 0;
      std::lock_guard lock(manager.mutex());
      // The terminating zero is not counted, so a buffer for WM_GETTEXT needs one more character.
      return static_cast<LRESULT>(local->text.size());
    }
    default:
      return 0;
  }
}
