#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "hdk/FatFileSystem.h"
#include "hdk/MountedVolume.h"
#include "hdk/Text.h"
#include "SocketPath.h"
#include "TempDevice.h"
#include "TestDriverCodes.h"
#include "win32/files.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/serial.h"
#include "win32/user.h"

using hdk::devices::DeviceManager;
using hdk::devices::DeviceServer;
using hdk::devices::WakeReason;

namespace {

// A client process running one scenario of DeviceClient, with its stdout.
struct Child {
  pid_t pid = -1;
  int output = -1;

  static Child start(const std::string& scenario) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
      dup2(fds[1], 1);
      execl(DEVICE_CLIENT_PATH, DEVICE_CLIENT_PATH, scenario.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    child.output = fds[0];
    return child;
  }

  std::string readLine() {
    std::string line;
    char c;
    while (read(output, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  int exitCode() {
    int status = 0;
    waitpid(pid, &status, 0);
    close(output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

class DeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(TEST_DRIVER_PATH, windows / "Testdrv.dll");
    manager_ = &DeviceManager::host();
  }
  void TearDown() override {
    server_.reset();
    DeviceManager::shutdownHost();
  }

  void writeDriverKey(const std::u16string& path, const std::u16string& prefix, DWORD index,
                      const std::u16string& dll = u"Testdrv.dll") {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(prefix.c_str()),
                   static_cast<DWORD>((prefix.size() + 1) * 2));
    RegSetValueExW(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                   static_cast<DWORD>((dll.size() + 1) * 2));
    RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
    RegCloseKey(key);
  }

  HANDLE registerTestDevice() { return RegisterDevice(u"TST", 1, u"Testdrv.dll", 0); }

  void serve() {
    server_ = std::make_unique<DeviceServer>(*manager_);
    ASSERT_TRUE(server_->start());
  }

  TestCounters counters(HANDLE h) {
    TestCounters c{};
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(h, kTestCounters, nullptr, 0, &c, sizeof(c), &n, nullptr));
    return c;
  }

  hdk::testing::TempDevice device_;
  DeviceManager* manager_ = nullptr;
  std::unique_ptr<DeviceServer> server_;
};

TEST_F(DeviceManagerTest, ClientProcessesReachTheDriverThroughTheHost) {
  ASSERT_NE(registerTestDevice(), nullptr);
  serve();
  // Each scenario runs in its own process against the one host.
  for (const char* scenario : {"echo", "serial", "read-blocks", "error", "missing"}) {
    SCOPED_TRACE(scenario);
    EXPECT_EQ(Child::start(scenario).exitCode(), 0);
  }
}

TEST_F(DeviceManagerTest, CommEventWaitInAnotherProcessIsCompletedAndReleased) {
  ASSERT_NE(registerTestDevice(), nullptr);
  serve();
  Child child = Child::start("wait");
  ASSERT_EQ(child.readLine(), "waiting");
  HANDLE local = CreateFileW(u"TST1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(local, INVALID_HANDLE_VALUE);
  DWORD events = EV_EVENT1, n = 0;
  EXPECT_TRUE(DeviceIoControl(local, kTestRaiseEvents, &events, sizeof(events), nullptr, 0, &n, nullptr));
  CloseHandle(local);
  EXPECT_EQ(child.exitCode(), 0);
}

TEST_F(DeviceManagerTest, KilledClientsHandlesAreClosedWithTheExitNotice) {
  ASSERT_NE(registerTestDevice(), nullptr);
  serve();
  Child child = Child::start("hold");
  ASSERT_EQ(child.readLine(), "opened");
  HANDLE local = CreateFileW(u"TST1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(local, INVALID_HANDLE_VALUE);
  EXPECT_EQ(counters(local).closes, 0u);
  kill(child.pid, SIGKILL);
  child.exitCode();
  // The host notices within its reaping period; wait for it, boundedly.
  for (int i = 0; i < 200 && counters(local).closes == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  TestCounters c = counters(local);
  EXPECT_EQ(c.closes, 1u);
  EXPECT_EQ(c.exitNotices, 1u);
  EXPECT_EQ(c.exitedProcess, static_cast<DWORD>(child.pid));
  CloseHandle(local);
}

// The handheld restarted under a program that outlived it: its next open
// reaches the new host, not the connection the old one closed.
TEST_F(DeviceManagerTest, AProgramThatOutlivesItsHostReachesTheNextOne) {
  ASSERT_NE(registerTestDevice(), nullptr);
  serve();
  Child child = Child::start("across-hosts");
  ASSERT_EQ(child.readLine(), "once");
  server_.reset();
  serve();
  kill(child.pid, SIGUSR1);
  EXPECT_EQ(child.exitCode(), 0);
}

// A program killed and started again at once: its new open comes after the
// old one's close, however long the driver takes to close.
TEST_F(DeviceManagerTest, AnOpenAfterAClientWasKilledFindsItsHandleClosed) {
  ASSERT_NE(RegisterDevice(u"TST", 1, u"Testdrv.dll", reinterpret_cast<DWORD_PTR>(u"lingering")), nullptr);
  serve();
  Child killed = Child::start("hold");
  ASSERT_EQ(killed.readLine(), "opened");
  kill(killed.pid, SIGKILL);
  killed.exitCode();
  Child next = Child::start("closes");
  EXPECT_EQ(next.readLine(), "1");
  EXPECT_EQ(next.exitCode(), 0);
}

TEST_F(DeviceManagerTest, SuspendAndWakeReachEveryDriverInOrder) {
  ASSERT_NE(registerTestDevice(), nullptr);
  std::vector<std::string> seen;
  manager_->setPowerListener([&](bool suspending, WakeReason reason) {
    seen.push_back(suspending ? "suspend" : "wake " + std::to_string(static_cast<int>(reason)));
  });
  HANDLE h = CreateFileW(u"TST1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  manager_->suspend();
  TestCounters c = counters(h);
  EXPECT_EQ(c.powerDowns, 1u);
  EXPECT_EQ(c.lastPowerEvent, 1u);
  manager_->resume(WakeReason::Ring);
  c = counters(h);
  EXPECT_EQ(c.powerUps, 1u);
  EXPECT_EQ(c.lastPowerEvent, 2u);
  // The hardware hears of the suspend after the drivers, and of the wake before.
  EXPECT_EQ(seen, (std::vector<std::string>{"suspend", "wake 1"}));
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, ActivationRecordsTheActiveKeyAndDriversRegisterReentrantly) {
  writeDriverKey(u"Drivers\\BuiltIn\\Test", u"TST", 1);
  // A driver whose library is not on the handheld is reported; the others load.
  writeDriverKey(u"Drivers\\BuiltIn\\Absent", u"ABS", 1, u"Absent.dll");
  std::vector<std::pair<bool, std::u16string>> ports;
  manager_->setPortListener([&](bool arrival, const std::u16string& name) { ports.emplace_back(arrival, name); });
  const auto failures = manager_->loadBuiltInDrivers();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].key, u"Drivers\\BuiltIn\\Absent");
  EXPECT_NE(failures[0].error, 0u);
  HANDLE h = CreateFileW(u"tst1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Init was given the path of its "Drivers\Active" entry, which names the port
  // and the key it came from.
  WCHAR context[64] = {};
  DWORD n = 0;
  ASSERT_TRUE(DeviceIoControl(h, kTestContext, nullptr, 0, context, sizeof(context) - 2, &n, nullptr));
  std::u16string activePath(context);
  HKEY active = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, activePath.c_str(), 0, KEY_READ, &active), ERROR_SUCCESS);
  WCHAR text[64] = {};
  DWORD size = sizeof(text);
  ASSERT_EQ(RegQueryValueExW(active, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"TST1:");
  size = sizeof(text);
  ASSERT_EQ(RegQueryValueExW(active, u"Key", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"Drivers\\BuiltIn\\Test");
  RegCloseKey(active);
  CloseHandle(h);

  // A driver whose Init registers a sibling and opens it inside that Init.
  HANDLE nested = RegisterDevice(u"TST", 3, u"Testdrv.dll", reinterpret_cast<DWORD_PTR>(u"nested"));
  ASSERT_NE(nested, nullptr);
  HANDLE sibling = CreateFileW(u"TST2:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(sibling, INVALID_HANDLE_VALUE);
  EXPECT_EQ(counters(sibling).opens, 2u);  // the Init's own open and this one
  CloseHandle(sibling);
  EXPECT_EQ(ports, (std::vector<std::pair<bool, std::u16string>>{{true, u"TST1:"}, {true, u"TST2:"}, {true, u"TST3:"}}));

  // Deactivation removes the active entry and announces the removal.
  EXPECT_TRUE(DeregisterDevice(nested));
  EXPECT_EQ(ports.back(), (std::pair<bool, std::u16string>{false, u"TST3:"}));
  EXPECT_EQ(CreateFileW(u"TST3:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
}

// "Drivers\Active" says which device each handle is: a file system finds its
// disk's name there by the handle it is given. Entries a killed boot left
// behind hold handle numbers the next boot hands out again, and drivers
// activated at once (the slot's worker beside the built-in drivers) must
// still each get their own number.
TEST_F(DeviceManagerTest, EachActiveEntryNamesItsOwnHandleAfterARestart) {
  HKEY stale = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\01", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD first = 1;
  RegSetValueExW(stale, u"Hnd", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&first), sizeof first);
  RegSetValueExW(stale, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"COM9:"), 12);
  RegCloseKey(stale);
  DeviceManager::clearActiveKeys();

  constexpr DWORD kDevices = 8;
  auto keyOf = [](DWORD i) { return u"Drivers\\Test" + hdk::fromUtf8(std::to_string(i)); };
  for (DWORD i = 1; i <= kDevices; ++i) writeDriverKey(keyOf(i), u"TST", i);
  std::vector<HANDLE> handles(kDevices + 1);
  std::vector<std::thread> threads;
  for (DWORD i = 1; i <= kDevices; ++i)
    threads.emplace_back([&, i] { handles[i] = ActivateDevice(keyOf(i).c_str(), 0); });
  for (auto& t : threads) t.join();

  // Every entry, by its handle number.
  std::multimap<DWORD, std::u16string> names;
  HKEY active = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active), ERROR_SUCCESS);
  for (DWORD i = 0;; ++i) {
    WCHAR sub[32];
    DWORD length = 32;
    if (RegEnumKeyExW(active, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY entry = nullptr;
    ASSERT_EQ(RegOpenKeyExW(active, sub, 0, KEY_READ, &entry), ERROR_SUCCESS);
    DWORD hnd = 0, size = sizeof hnd;
    WCHAR name[16] = {};
    DWORD bytes = sizeof name - sizeof(WCHAR);
    RegQueryValueExW(entry, u"Hnd", nullptr, nullptr, reinterpret_cast<BYTE*>(&hnd), &size);
    RegQueryValueExW(entry, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &bytes);
    names.emplace(hnd, name);
    RegCloseKey(entry);
  }
  RegCloseKey(active);
  ASSERT_EQ(names.size(), size_t(kDevices)) << "nothing of the earlier boot is left";
  for (DWORD i = 1; i <= kDevices; ++i) {
    ASSERT_NE(handles[i], nullptr);
    const DWORD hnd = DWORD(reinterpret_cast<uintptr_t>(handles[i]));
    ASSERT_EQ(names.count(hnd), 1u) << "handle " << hnd;
    EXPECT_EQ(names.find(hnd)->second, u"TST" + hdk::fromUtf8(std::to_string(i)) + u":");
  }
}

// The test driver frees its open records in its Deinit, as drivers do: a
// close forwarded after it would write into freed memory.
TEST_F(DeviceManagerTest, AHandleThatOutlivesItsDeviceFailsWithoutReachingTheDriver) {
  HANDLE device = registerTestDevice();
  ASSERT_NE(device, nullptr);
  HANDLE h = CreateFileW(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(DeregisterDevice(device));

  char byte = 'x';
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, &byte, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  EXPECT_FALSE(ReadFile(h, &byte, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  TestCounters c{};
  EXPECT_FALSE(DeviceIoControl(h, kTestCounters, nullptr, 0, &c, sizeof c, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  // The handle itself is released; a second close finds nothing.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
}

TEST_F(DeviceManagerTest, ADeviceIsNotOpenedBeforeItsInitEnds) {
  std::thread registering([] { RegisterDevice(u"TST", 4, u"Testdrv.dll", reinterpret_cast<DWORD_PTR>(u"slow")); });
  // Its name is taken as Init starts; an open meanwhile finds no device yet.
  auto names = [&] { return manager_->deviceNames(); };
  for (int i = 0; i < 500 && std::find(names().begin(), names().end(), u"TST4:") == names().end(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  HANDLE early = CreateFileW(u"TST4:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD error = GetLastError();
  registering.join();
  EXPECT_EQ(early, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  HANDLE h = CreateFileW(u"TST4:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, MalformedRequestsAreRefusedWithoutHarmingOtherClients) {
  ASSERT_NE(registerTestDevice(), nullptr);
  serve();
  const std::vector<std::vector<uint8_t>> hostile = {
      {0xFF, 0xFF, 0xFF, 0x7F},                    // a body far above the limit
      {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},  // a body too short for its fields
      {0x10, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},  // open, absurd name length
      {0x0C, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                      // unknown operation
  };
  for (const auto& bytes : hostile) {
    int fd = hdk::devices::connectToDeviceSocket();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    shutdown(fd, SHUT_WR);
    char c;
    // The host drops the connection rather than answering.
    EXPECT_EQ(recv(fd, &c, 1, 0), 0);
    close(fd);
  }
  EXPECT_EQ(Child::start("echo").exitCode(), 0);
}

TEST_F(DeviceManagerTest, APortArrivalReachesAnotherProcesssWindowWithItsName) {
  pid_t peer = fork();
  if (peer == 0) {
    execl(USER_PEER_PATH, USER_PEER_PATH, "PortWatcher", "Watcher", static_cast<char*>(nullptr));
    _exit(127);
  }
  HWND window = nullptr;
  for (int i = 0; i < 500 && !window; ++i) {
    window = FindWindowW(nullptr, u"Watcher");
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(window, nullptr);
  ASSERT_NE(registerTestDevice(), nullptr);
  const auto log = device_.path() / "peer-Watcher.log";
  const std::string expected = "devicechange " + std::to_string(DBT_DEVICEARRIVAL) + " 3 TST1:";
  std::string text;
  for (int i = 0; i < 500 && text.find(expected) == std::string::npos; ++i) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.find(expected) == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  PostMessageW(window, WM_CLOSE, 0, 0);
  int status = 0;
  waitpid(peer, &status, 0);
}

TEST_F(DeviceManagerTest, OtherProcessesReachAMountedVolumeThroughTheHost) {
  auto disk = std::make_shared<hdk::fat::MemoryDisk>(std::vector<uint8_t>(2048 * 512, 0));
  ASSERT_EQ(hdk::fat::format(*disk), DWORD(ERROR_SUCCESS));
  DWORD error = 0;
  auto volume = hdk::fat::FatFileSystem::mount(disk, error);
  ASSERT_TRUE(volume);
  hdk::files::mountVolume(u"Velmor DISK", volume);
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor DISK\\Programs", nullptr));
  HANDLE host = CreateFileW(u"\\Velmor DISK\\host.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(host, "host data", 9, &n, nullptr));
  CloseHandle(host);
  host = CreateFileW(u"\\Velmor DISK\\host.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  serve();

  EXPECT_EQ(Child::start("volume").exitCode(), 0);
  CloseHandle(host);
  char text[16] = {};
  HANDLE file = CreateFileW(u"\\Velmor DISK\\Programs\\from child.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReadFile(file, text, sizeof text, &n, nullptr));
  CloseHandle(file);
  EXPECT_EQ(std::string(text, n), "child data");
  EXPECT_NE(GetFileAttributesW(u"\\copy.txt"), INVALID_FILE_ATTRIBUTES);
  // The child's file left open is closed once the host sees it ended.
  server_->reapExitedClients();
  EXPECT_TRUE(DeleteFileW(u"\\Velmor DISK\\left open.txt"));
  server_->stop();
  hdk::files::unmountVolume(u"Velmor DISK");
}

}  // namespace
