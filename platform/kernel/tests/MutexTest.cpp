// Mutexes, semaphores, critical sections and interlocked operations.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "TempDevice.h"
#include "Waiting.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::TempDevice;

class Mutexes : public ::testing::Test {
 protected:
  TempDevice device;
};

TEST_F(Mutexes, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"hdkLinkpanelControlPanel");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  auto other = std::async(std::launch::async, [&] {
    DWORD result = WaitForSingleObject(mutex, 0);
    BOOL released = ReleaseMutex(mutex);
    return std::make_pair(result, released ? 0u : GetLastError());
  });
  auto [result, error] = other.get();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_OWNER));

  EXPECT_TRUE(ReleaseMutex(mutex));
  auto stillOwned = std::async(std::launch::async, [&] { return WaitForSingleObject(mutex, 0); });
  EXPECT_EQ(stillOwned.get(), WAIT_TIMEOUT) << "acquired twice, released once";
  EXPECT_TRUE(ReleaseMutex(mutex));
  auto free = std::async(std::launch::async, [&] {
    DWORD r = WaitForSingleObject(mutex, 0);
    if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
    return r;
  });
  EXPECT_EQ(free.get(), WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST_F(Mutexes, OwnerThreadEndingAbandonsTheMutex) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  std::thread owner([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); });
  owner.join();
  EXPECT_EQ(WaitForSingleObject(mutex, 60000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "abandoned is told once";
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(Mutexes, ClosingTheHandleOfAnOwnedMutexKeepsItOwned) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"AF7D3294-84B6-46CF-95B0-836EEA0DB892.AutosetupUninstall");
  HANDLE second = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"AF7D3294-84B6-46CF-95B0-836EEA0DB892.AutosetupUninstall");
  ASSERT_NE(second, nullptr);
  CloseHandle(mutex);
  auto other = std::async(std::launch::async, [&] { return WaitForSingleObject(second, 0); });
  EXPECT_EQ(other.get(), WAIT_TIMEOUT);
  CloseHandle(second);
}

TEST_F(Mutexes, SemaphoreCountsAndRefusesTooManyPosts) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(semaphore);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  auto other = std::async(std::launch::async, [&] { return TryEnterCriticalSection(&section); });
  EXPECT_FALSE(other.get());
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  auto after = std::async(std::launch::async, [&] {
    BOOL entered = TryEnterCriticalSection(&section);
    if (entered) LeaveCriticalSection(&section);
    return entered;
  });
  EXPECT_TRUE(after.get());
  DeleteCriticalSection(&section);
}

TEST(Interlocked, OperationsReturnWhatTheProductTests) {
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12) << "no match: unchanged";
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value, 1);
}

TEST(Interlocked, CountOnSharedMappingThroughTwoViews) {
  TempDevice device;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2064, nullptr);
  auto* first = static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  auto* second = static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(first, second);
  std::thread a([&] {
    for (int i = 0; i < 20000; ++i) InterlockedIncrement(first + 10);
  });
  std::thread b([&] {
    for (int i = 0; i < 20000; ++i) InterlockedIncrement(second + 10);
  });
  a.join();
  b.join();
  EXPECT_EQ(first[10], 40000);
  UnmapViewOfFile(const_cast<LONG*>(first));
  UnmapViewOfFile(const_cast<LONG*>(second));
  CloseHandle(mapping);
}

}  // namespace
