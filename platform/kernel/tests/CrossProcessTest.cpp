// Kernel objects shared by two real processes of one handheld.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "HelperProcess.h"
#include "TempDevice.h"
#include "Waiting.h"
#include "hdk/MutexOwner.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::TempDevice;

class CrossProcess : public ::testing::Test {
 protected:
  TempDevice device;
};

TEST_F(CrossProcess, NamedEventSetInOneProcessWakesWaiterInTheOther) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Halcyon Deck IPC Start");
  ASSERT_NE(event, nullptr);

  HelperProcess waiter({"wait-event", "Halcyon Deck IPC Start", "60000"});
  ASSERT_EQ(waiter.readLine(), "waiting");
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(waiter.wait(), 0);

  HelperProcess setter({"set-event", "Halcyon Deck IPC Start"});
  EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(setter.wait(), 0);
  CloseHandle(event);
}

TEST_F(CrossProcess, PulseReleasesWaitersOfOtherProcesses) {
  HANDLE callback = CreateEventW(nullptr, TRUE, FALSE, u"Halcyon Deck IPC GsmCallback");
  HelperProcess first({"wait-event", "Halcyon Deck IPC GsmCallback", "60000"});
  HelperProcess second({"wait-event", "Halcyon Deck IPC GsmCallback", "60000"});
  ASSERT_EQ(first.readLine(), "waiting");
  ASSERT_EQ(second.readLine(), "waiting");
  ASSERT_TRUE(waitersArrive(callback, 2));
  ASSERT_TRUE(PulseEvent(callback));
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(WaitForSingleObject(callback, 0), WAIT_TIMEOUT);
  CloseHandle(callback);
}

TEST_F(CrossProcess, MutexOfKilledOwnerIsObtainedAsAbandoned) {
  HelperProcess owner({"hold-mutex", "hdkHalcyonDeckSoftware"});
  ASSERT_EQ(owner.readLine(), "owned");
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"hdkHalcyonDeckSoftware");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT) << "the live owner still holds it";

  owner.sendKill();  // left a zombie: it must count as ended all the same
  EXPECT_EQ(WaitForSingleObject(mutex, 60000), WAIT_ABANDONED);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "now ours, recursively";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(mutex);
}

TEST_F(CrossProcess, MutexOwnerIsTheProcessWhoseThreadHoldsIt) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"hdkLinkpanelControlPanel");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(hdk::mutexOwnerProcess(mutex), 0u) << "nobody owns it";
  ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(hdk::mutexOwnerProcess(mutex), GetCurrentProcessId());
  ASSERT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);

  HelperProcess owner({"hold-mutex", "hdkLinkpanelControlPanel"});
  ASSERT_EQ(owner.readLine(), "owned");
  mutex = OpenMutexW(0, FALSE, u"hdkLinkpanelControlPanel");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(hdk::mutexOwnerProcess(mutex), static_cast<DWORD>(owner.pid()));
  owner.kill();
  EXPECT_EQ(hdk::mutexOwnerProcess(mutex), 0u) << "an owner that ended owns nothing";

  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(hdk::mutexOwnerProcess(event), 0u) << "no mutex";
  CloseHandle(event);
  CloseHandle(mutex);
}

bool holdsPattern(const unsigned char* bytes) {
  for (int i = 0; i < 2064; ++i) {
    if (bytes[i] != static_cast<unsigned char>(i * 7 % 251)) return false;
  }
  return true;
}

size_t mappingFiles(const std::filesystem::path& device) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(device / "kernel")) {
    if (entry.path().filename().string().rfind("mapping-", 0) == 0) ++count;
  }
  return count;
}

TEST_F(CrossProcess, NamedMappingIsSharedAndLivesUntilTheLastHolderCloses) {
  HelperProcess writer({"write-mapping", "Halcyon Deck Shared Memory"});
  ASSERT_EQ(writer.readLine(), "written");

  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Halcyon Deck Shared Memory");
  ASSERT_NE(mapping, nullptr);
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(holdsPattern(bytes));

  writer.closeInput();  // the creator unmaps, closes and ends
  ASSERT_EQ(writer.wait(), 0);
  EXPECT_TRUE(holdsPattern(bytes));
  HANDLE again = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Halcyon Deck Shared Memory");
  EXPECT_NE(again, nullptr) << "our handle keeps it alive";
  CloseHandle(again);

  CloseHandle(mapping);
  EXPECT_EQ(mappingFiles(device.path()), 1u) << "the view still holds it";
  UnmapViewOfFile(bytes);
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Halcyon Deck Shared Memory"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(mappingFiles(device.path()), 0u);
}

TEST_F(CrossProcess, MappingOfKilledHolderIsGone) {
  HelperProcess writer({"write-mapping", "Halcyon Deck Shared Memory"});
  ASSERT_EQ(writer.readLine(), "written");
  writer.kill();
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Halcyon Deck Shared Memory"), nullptr);
  HANDLE fresh = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2064, u"Halcyon Deck Shared Memory");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), 0u) << "a new block, which the server zeroes";
  CloseHandle(fresh);
}

TEST_F(CrossProcess, WaitTimesOutByTheScaledClock) {
  // 10 s of the handheld's time pass in half a second of real time.
  HelperProcess waiter({"timed-wait", "EV_AUTH_SUCCESS", "10000"}, {"HDK_CLOCK_SCALE=20"});
  ASSERT_EQ(waiter.readLine(), "waiting");
  std::string times = waiter.readLine();
  unsigned ticks = 0;
  long long realMs = 0;
  ASSERT_EQ(std::sscanf(times.c_str(), "ticks %u real %lld", &ticks, &realMs), 2) << times;
  EXPECT_EQ(waiter.wait(), 2) << "WAIT_TIMEOUT";
  EXPECT_GE(ticks, 10000u);
  EXPECT_GE(realMs, 10000 / 20 - 20);
  EXPECT_LT(realMs, 9000) << "the wait ran on the scaled clock";
}

TEST_F(CrossProcess, WaiterKilledInsideItsWaitDisturbsNobody) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Halcyon Deck IPC GsmAck");
  HelperProcess victim({"wait-event", "Halcyon Deck IPC GsmAck"});
  ASSERT_EQ(victim.readLine(), "waiting");
  ASSERT_TRUE(waitersArrive(event, 1));
  victim.kill();

  HelperProcess survivor({"wait-event", "Halcyon Deck IPC GsmAck", "60000"});
  ASSERT_EQ(survivor.readLine(), "waiting");
  SetEvent(event);
  EXPECT_EQ(survivor.wait(), 0);
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_OBJECT_0);
  CloseHandle(event);
}

std::set<std::string> entriesOf(const char* directory) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) names.insert(entry.path().string());
  return names;
}

// Every file the helper has open or mapped that is not a program, library or
// device: all of them must be inside the handheld's directory.
std::set<std::string> filesHeldBy(pid_t pid) {
  std::set<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    size_t slash = line.find('/');
    if (slash != std::string::npos) files.insert(line.substr(slash));
  }
  std::error_code ignored;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
    if (!target.empty() && target[0] == '/') files.insert(target);
  }
  return files;
}

TEST_F(CrossProcess, KilledHolderOfEveryKindLeavesNothingOutsideTheHandheld) {
  auto shmBefore = entriesOf("/dev/shm");
  HelperProcess holder({"hold-all", "Halcyon Deck"});
  ASSERT_EQ(holder.readLine(), "holding");

  std::string root = device.path().string();
  auto inherited = filesHeldBy(getpid());  // e.g. the test runner's log
  for (const std::string& file : filesHeldBy(holder.pid())) {
    if (inherited.count(file)) continue;
    // ThreadSanitizer's runtime keeps a read-only page of its own in /tmp.
    bool system = file.rfind("/usr/", 0) == 0 || file.rfind("/lib", 0) == 0 || file.rfind("/dev/", 0) == 0 ||
                  file.rfind("/tmp/tsan.", 0) == 0 || file == KERNEL_TEST_HELPER;
    EXPECT_TRUE(system || file.rfind(root + "/", 0) == 0) << file << " is outside the handheld";
  }
  holder.kill();
  EXPECT_EQ(entriesOf("/dev/shm"), shmBefore);

  // The names are free again, and the next process to look finds no leftovers.
  for (const char16_t* name : {u"Halcyon Deck event", u"Halcyon Deck mutex"}) {
    HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
    EXPECT_EQ(event, nullptr);
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Halcyon Deck mutex");
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(mutex);
  HelperProcess next({"set-event", "another"});
  EXPECT_EQ(next.wait(), 0);
  EXPECT_EQ(mappingFiles(device.path()), 0u);
}

}  // namespace
