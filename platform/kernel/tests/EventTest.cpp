// Events, waits on several objects, names and the codes of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "TempDevice.h"
#include "Waiting.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::ClockMode;
using hdk::testing::TempDevice;

class Events : public ::testing::Test {
 protected:
  TempDevice device{ClockMode::Manual};
};

std::future<DWORD> waitIn(HANDLE handle, DWORD ms) {
  return std::async(std::launch::async, [=] { return WaitForSingleObject(handle, ms); });
}

TEST_F(Events, AutoResetReleasesOneWaiterAndManualResetStaysSet) {
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT) << "the wait consumed the signal";

  HANDLE manualEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetEvent(manualEvent);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  ResetEvent(manualEvent);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);

  SetEvent(autoEvent);
  ResetEvent(autoEvent);  // the IPC client resets an auto-reset event before it waits
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  CloseHandle(autoEvent);
  CloseHandle(manualEvent);
}

TEST_F(Events, PulseOfManualResetEventReleasesExactlyTheWaitersPresent) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"Halcyon Deck IPC GsmCallback");
  std::vector<std::future<DWORD>> waiters;
  for (int i = 0; i < 3; ++i) waiters.push_back(waitIn(event, 60000));
  ASSERT_TRUE(waitersArrive(event, 3));

  ASSERT_TRUE(PulseEvent(event));
  for (auto& waiter : waiters) {
    ASSERT_TRUE(finishes(waiter));
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
  }
  // Left reset: a thread that starts waiting after the pulse is not released.
  auto late = waitIn(event, 1000);
  ASSERT_TRUE(waitersArrive(event, 1));
  hdk::clock::advance(1000);
  ASSERT_TRUE(finishes(late));
  EXPECT_EQ(late.get(), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST_F(Events, PulseOfAutoResetEventReleasesOneWaiter) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> released{0};
  std::vector<std::future<DWORD>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(std::async(std::launch::async, [&] {
      DWORD result = WaitForSingleObject(event, 60000);
      ++released;
      return result;
    }));
  }
  ASSERT_TRUE(waitersArrive(event, 3));
  ASSERT_TRUE(PulseEvent(event));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (released == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(hdk::kernel::waitingThreads(event), 2u) << "the other two still wait";
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "and the event is reset";

  SetEvent(event);
  SetEvent(event);
  while (released < 3 && std::chrono::steady_clock::now() < until) {
    if (hdk::kernel::waitingThreads(event) == 1) SetEvent(event);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& waiter : waiters) {
    ASSERT_TRUE(finishes(waiter));
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
  }
  CloseHandle(event);
}

TEST_F(Events, PulseWithNobodyWaitingIsLost) {
  HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  PulseEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "a set event is left reset";
  CloseHandle(event);
}

TEST_F(Events, WaitForMultipleObjectsTakesTheLowestSignalledIndexOnly) {
  HANDLE events[3];
  for (auto& event : events) event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2) << "only the returned one was consumed";
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

  auto waiter = std::async(std::launch::async, [&] { return WaitForMultipleObjects(3, events, FALSE, INFINITE); });
  ASSERT_TRUE(waitersArrive(events[0], 1));
  SetEvent(events[2]);
  ASSERT_TRUE(finishes(waiter));
  EXPECT_EQ(waiter.get(), WAIT_OBJECT_0 + 2);
  for (auto& event : events) CloseHandle(event);
}

TEST_F(Events, WaitAllTakesEveryObjectAtOnce) {
  HANDLE objects[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateSemaphoreW(nullptr, 1, 1, nullptr)};
  SetEvent(objects[0]);
  ResetEvent(objects[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(objects[1], 0), WAIT_OBJECT_0) << "a failed wait-all took nothing";
  ReleaseSemaphore(objects[1], 1, nullptr);
  SetEvent(objects[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(objects[0], 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(objects[1], 0), WAIT_TIMEOUT);
  CloseHandle(objects[0]);
  CloseHandle(objects[1]);
}

TEST_F(Events, CreatingAnExistingNameOpensItAndIgnoresTheParameters) {
  HANDLE first = CreateEventW(nullptr, TRUE, TRUE, u"EV_COM_PORT_OPEN");
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE second = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "still set";
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "still manual-reset";

  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EV_COM_PORT_OPEN");
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"EV_COM_PORT_OPEN"), nullptr) << "the name belongs to an event";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EV_AUTH_FAILURE"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  for (HANDLE h : {first, second, opened}) CloseHandle(h);
  HANDLE again = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  EXPECT_EQ(GetLastError(), 0u) << "the last close ended the object";
  CloseHandle(again);
}

TEST_F(Events, NamesAreExactAndMayHoldSpaces) {
  HANDLE spaced = CreateEventW(nullptr, FALSE, FALSE, u"Halcyon Deck IPC Access");
  HANDLE other = CreateEventW(nullptr, FALSE, FALSE, u"Halcyon Deck IPC  Access");
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE cased = CreateEventW(nullptr, FALSE, FALSE, u"halcyon deck ipc access");
  EXPECT_EQ(GetLastError(), 0u);
  SetEvent(spaced);
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(cased, 0), WAIT_TIMEOUT);
  for (HANDLE h : {spaced, other, cased}) CloseHandle(h);
}

TEST_F(Events, BadInputGivesTheSystemCodes) {
  std::u16string longest(260, u'n'), tooLong(261, u'n');
  HANDLE fits = CreateEventW(nullptr, FALSE, FALSE, longest.c_str());
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, tooLong.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, tooLong.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  CloseHandle(fits);

  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Handhelds, TwoHandheldsDoNotShareNames) {
  TempDevice first;
  HANDLE inFirst = CreateEventW(nullptr, TRUE, TRUE, u"hdkMuxDriverInitialisationComplete");
  {
    TempDevice second;
    HANDLE inSecond = CreateEventW(nullptr, TRUE, FALSE, u"hdkMuxDriverInitialisationComplete");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(inSecond, 0), WAIT_TIMEOUT);
    CloseHandle(inSecond);
  }
  HANDLE again = CreateEventW(nullptr, FALSE, FALSE, u"hdkMuxDriverInitialisationComplete");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(again);
  CloseHandle(inFirst);
}

}  // namespace

namespace {

// The lines of this process's memory map that name a file below `directory`.
std::vector<std::string> mappingsBelow(const std::filesystem::path& directory) {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(directory.string()) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(TemporaryHandheld, LeavesNothingMappedOnceItIsGone) {
  std::filesystem::path directory;
  {
    TempDevice device;
    directory = device.path();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"held");
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(mappingsBelow(directory).empty()) << "the kernel objects are mapped while it lives";
    CloseHandle(event);
  }
  EXPECT_EQ(mappingsBelow(directory), std::vector<std::string>{});
}

}  // namespace
