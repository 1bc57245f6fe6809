// Message queues, sends between threads and timers within one process.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "TempDevice.h"
#include "hdk/Clock.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr UINT kFromThread = WM_APP + 10;
constexpr UINT kAnswer = WM_APP + 11;
constexpr UINT kSendBack = WM_APP + 12;

struct Received {
  DWORD thread;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Received> received;

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kFromThread:
      received.push_back({GetCurrentThreadId(), wParam, lParam});
      return 0;
    case kAnswer:
      return static_cast<LRESULT>(wParam * 2);
    case kSendBack:
      // Sends to the window in wParam, whose thread is waiting on its own send to us.
      return SendMessageW(reinterpret_cast<HWND>(wParam), kAnswer, 21, 0) + 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = u"MessagesTestClass";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
  }
  void TearDown() override {
    hdk::clock::useScaledClock();
    UnregisterClassW(u"MessagesTestClass", nullptr);
  }
  static HWND create() {
    return CreateWindowExW(0, u"MessagesTestClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  hdk::testing::TempDevice device_;
};

TEST_F(Messages, PostsFromEightThreadsArriveOnTheWindowThreadInOrder) {
  HWND window = create();
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([window, t] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessageW(window, kFromThread, t, i));
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
    if (!IsWindow(window)) PostQuitMessage(0);
  }
  ASSERT_EQ(received.size(), static_cast<size_t>(kThreads * kEach));
  std::map<WPARAM, LPARAM> next;
  for (const auto& r : received) {
    EXPECT_EQ(r.thread, GetCurrentThreadId());
    EXPECT_EQ(r.lParam, next[r.wParam]++) << "thread " << r.wParam;
  }
}

TEST_F(Messages, ThreadsSendingToEachOtherAreBothHandled) {
  HWND mine = create();
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> done{false};
  std::thread other([&] {
    theirs = create();
    MSG message;
    while (!done) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(1);
    }
    DestroyWindow(theirs);
  });
  while (!theirs) std::this_thread::yield();
  // Our send runs their procedure, which sends back to us while we wait.
  EXPECT_EQ(SendMessageW(theirs, kSendBack, reinterpret_cast<WPARAM>(mine), 0), 43);
  // A send to our own thread's window is a direct call.
  EXPECT_EQ(SendMessageW(mine, kAnswer, 5, 0), 10);
  done = true;
  other.join();
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_EQ(SendMessageW(theirs, kAnswer, 5, 0), 0);
  DestroyWindow(mine);
}

TEST_F(Messages, TimerComesAfterPostedMessagesAndCoalesces) {
  hdk::clock::useManualClock();
  HWND window = create();
  ASSERT_NE(SetTimer(window, 7, 100, nullptr), 0u);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "not due yet";
  hdk::clock::advance(350);  // three periods and a half
  PostMessageW(window, WM_APP, 1, 0);
  PostMessageW(window, WM_APP, 2, 0);
  std::vector<std::pair<UINT, WPARAM>> order;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) order.push_back({message.message, message.wParam});
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_APP, 1}, {WM_APP, 2}, {WM_TIMER, 7}};
  EXPECT_EQ(order, expected);
  hdk::clock::advance(99);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "the next period counts from the last one taken";
  hdk::clock::advance(1);
  EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(window, 7));
  hdk::clock::advance(1000);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(window, 7));
  DestroyWindow(window);
}

TEST_F(Messages, TheLongestTimerComesOnTimeAcrossTheTickCountsWrapBesideAShortOne) {
  // The tick count (32 bits) wraps while the timer runs; its due time must not.
  hdk::clock::useManualClock(0xFFFFFF00u);
  HWND window = create();
  ASSERT_NE(SetTimer(window, 1, 0xFFFFFFFFu, nullptr), 0u);
  ASSERT_NE(SetTimer(window, 2, 100, nullptr), 0u);
  MSG message;
  hdk::clock::advance(100);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u) << "the long timer does not hold up the short one";
  EXPECT_TRUE(KillTimer(window, 2));
  hdk::clock::advance(0xFFFFFFFFull - 101);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "a millisecond early";
  hdk::clock::advance(1);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(message.wParam, 1u);
  EXPECT_TRUE(KillTimer(window, 1));
  DestroyWindow(window);
}

TEST_F(Messages, CallbackTimerRunsThroughDispatch) {
  hdk::clock::useManualClock();
  static int calls = 0;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT message, UINT_PTR, DWORD) { calls += message == WM_TIMER; });
  ASSERT_NE(id, 0u);
  hdk::clock::advance(50);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, id);
  DispatchMessageW(&message);
  EXPECT_EQ(calls, 1);
  // A WM_TIMER naming a procedure no timer of this thread has is not called.
  MSG forged = message;
  forged.lParam = reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT_PTR, DWORD) { calls += 100; });
  DispatchMessageW(&forged);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Messages, QuitEndsTheLoopAfterPostedMessages) {
  HWND window = create();
  PostMessageW(window, kFromThread, 1, 1);
  PostQuitMessage(5);
  PostMessageW(window, kFromThread, 1, 2);
  MSG message;
  int dispatched = 0;
  while (GetMessageW(&message, nullptr, 0, 0)) {
    DispatchMessageW(&message);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 5u);

  // The quit message a library posts to the program's thread from another one.
  DWORD mainThread = GetCurrentThreadId();
  std::thread([mainThread] { EXPECT_TRUE(PostThreadMessageW(mainThread, WM_QUIT, 0, 0)); }).join();
  EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFFF, WM_QUIT, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  DestroyWindow(window);
}

TEST_F(Messages, RegisteredMessagesShareOneNumberPerName) {
  UINT close = RegisterWindowMessageW(u"CloseHdxSoftware");
  EXPECT_GE(close, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"closehdxsoftware"), close);
  UINT other = RegisterWindowMessageW(u"Another");
  EXPECT_NE(other, close);
  EXPECT_GE(other, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

}  // namespace
