// Threads, thread-local storage and processes started by the platform.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "HelperProcess.h"
#include "TempDevice.h"
#include "Waiting.h"
#include "hdk/Process.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::TempDevice;

class Threads : public ::testing::Test {
 protected:
  TempDevice device;
};

struct Context {
  HANDLE go;
  std::atomic<bool> ran{false};
  std::atomic<DWORD> id{0};
};

DWORD waitThenReturn42(LPVOID parameter) {
  auto* context = static_cast<Context*>(parameter);
  context->id = GetCurrentThreadId();
  WaitForSingleObject(context->go, 60000);
  context->ran = true;
  return 42;
}

[[noreturn]] void leaveEarly() { ExitThread(7); }

DWORD exitsThroughExitThread(LPVOID) { leaveEarly(); }

DWORD sleepsForever(LPVOID) {
  for (;;) Sleep(100);
}

TEST_F(Threads, ExitCodeIsStillActiveUntilTheThreadReturns) {
  Context context;
  context.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, waitThenReturn42, &context, 0, &id);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  SetEvent(context.go);
  EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(id, context.id.load());
  CloseHandle(thread);
  CloseHandle(context.go);
}

TEST_F(Threads, SuspendedThreadStartsOnResume) {
  Context context;
  context.go = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, waitThenReturn42, &context, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_FALSE(context.ran);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(context.ran);
  CloseHandle(thread);
  CloseHandle(context.go);
}

TEST_F(Threads, ClosingTheHandleLeavesTheThreadRunning) {
  Context context;
  context.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, waitThenReturn42, &context, 0, nullptr);
  CloseHandle(thread);
  SetEvent(context.go);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!context.ran && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(context.ran);
  CloseHandle(context.go);
}

TEST_F(Threads, ExitThreadAndTerminateThreadSetTheExitCode) {
  HANDLE exiting = CreateThread(nullptr, 0, exitsThroughExitThread, nullptr, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(exiting, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(exiting, &code);
  EXPECT_EQ(code, 7u);

  HANDLE sleeping = CreateThread(nullptr, 0, sleepsForever, nullptr, 0, nullptr);
  EXPECT_TRUE(TerminateThread(sleeping, 3));
  EXPECT_EQ(WaitForSingleObject(sleeping, 60000), WAIT_OBJECT_0);
  GetExitCodeThread(sleeping, &code);
  EXPECT_EQ(code, 3u);
  CloseHandle(exiting);
  CloseHandle(sleeping);
}

TEST_F(Threads, PrioritiesAreRemembered) {
  Context context;
  context.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, waitThenReturn42, &context, 0, nullptr);
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  EXPECT_TRUE(CeSetThreadPriority(GetCurrentThread(), 250));
  EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 250);
  SetEvent(context.go);
  WaitForSingleObject(thread, 60000);
  CloseHandle(thread);
  CloseHandle(context.go);
}

TEST(ThreadLocalStorage, KeepsOneValuePerThread) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  TlsSetValue(slot, &mine);
  auto other = std::async(std::launch::async, [&] {
    LPVOID before = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
    return before;
  });
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_TRUE(TlsFree(slot));
}

TEST_F(Threads, SpawnedProcessIsWaitableWithItsExitCode) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"spawned");
  DWORD pid = 0;
  HANDLE process = hdk::spawnProcess(KERNEL_TEST_HELPER, {"set-event", "spawned"}, &pid);
  ASSERT_NE(process, nullptr);
  EXPECT_NE(pid, 0u);
  EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_OBJECT_0) << "the child belongs to this handheld";
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(process);

  HANDLE lingering = hdk::spawnProcess(KERNEL_TEST_HELPER, {"wait-event", "never set"}, nullptr);
  EXPECT_TRUE(GetExitCodeProcess(lingering, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(lingering, 9));
  EXPECT_EQ(WaitForSingleObject(lingering, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(lingering, &code);
  EXPECT_EQ(code, 9u);
  CloseHandle(lingering);

  EXPECT_EQ(hdk::spawnProcess("/nonexistent/program", {}, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(event);
}

}  // namespace
