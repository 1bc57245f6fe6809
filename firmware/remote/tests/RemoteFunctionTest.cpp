// Flasher.dll loaded from "\Temp" as the remote-call host loads it, each
// function called with good and bad blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FlashBench.h"
#include "ProductSettings.h"
#include "RegistryKey.h"
#include "hdk/ModalResponders.h"
#include "modem/FirmwareImage.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/hostutil.h"
#include "win32/kernel.h"
#include "win32/memory.h"
#include "win32/modules.h"
#include "win32/serial.h"
#include "win32/user.h"

namespace firmware::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using RemoteFunction = DWORD (*)(DWORD, BYTE*, DWORD*, BYTE**, void*);

struct Outcome {
  DWORD result;
  Bytes reply;
};

Bytes dword(DWORD value) { return Bytes{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}; }
Bytes join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes pathField(const std::u16string& path) {
  Bytes field(522, 0);
  std::memcpy(field.data(), path.data(), std::min<size_t>(path.size(), 260) * 2);
  return field;
}

class RemoteFunctionTest : public ::testing::Test {
 protected:
  void load(FlashBench& bench) {
    std::filesystem::copy_file(FLASHER_DLL_PATH, bench.device() / "fs" / "Temp" / "Flasher.Dll");
    library_ = LoadLibraryW(u"\\Temp\\Flasher.Dll");
    ASSERT_NE(library_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (library_) FreeLibrary(library_);
  }
  Outcome call(const char* name, const Bytes& input, void* stream = nullptr) {
    return callSized(name, DWORD(input.size()), input, stream);
  }
  // `size` is what the caller claims; `input` is the block really there.
  Outcome callSized(const char* name, DWORD size, const Bytes& input, void* stream = nullptr) {
    auto function = reinterpret_cast<RemoteFunction>(GetProcAddress(library_, name));
    EXPECT_NE(function, nullptr) << name;
    if (!function) return {};
    BYTE* in = nullptr;
    if (!input.empty()) {
      in = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, input.size()));
      std::memcpy(in, input.data(), input.size());
    }
    DWORD replySize = 0;
    BYTE* reply = nullptr;
    DWORD result = function(size, in, &replySize, &reply, stream);
    Outcome outcome{result, Bytes(reply, reply + (reply ? replySize : 0))};
    if (reply) LocalFree(reply);
    return outcome;
  }
  static DWORD handleOf(HANDLE h) { return DWORD(reinterpret_cast<uintptr_t>(h)); }

  HMODULE library_ = nullptr;
};

TEST_F(RemoteFunctionTest, TheBlockContractOfEveryFunction) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  struct Case {
    const char* name;
    DWORD size;  // 0: any input
  } functions[] = {
      {"RAdjustMemoryPool", 8},    {"RLineAddProvider", 0},
      {"RCheckDriverPresence", 0}, {"RCleanUp", 0},       {"RDisableFlashWrite", 0}, {"REnableDisablePinDriver", 4},
      {"REnableFlashWrite", 0},    {"REnterFlashMode", 4}, {"REscapeCommFunction", 8}, {"RExecuteFirmwareUpdater", 1044},
      {"RGetCommState", 4},        {"RGetFlashDiskPath", 0}, {"RGetLanguage", 0},      {"RInitialize", 0},
      {"RIsPortAvailable", 0},     {"RPurgeComm", 8},      {"RReset", 0},             {"RSetCommState", 32},
      {"RStopSoftware", 0},        {"RSwitchMuxOff", 4},
  };
  int streamToken = 0;
  for (const auto& f : functions) {
    // The stream mode is refused (and the input freed: the sanitizer's leak
    // check would find it otherwise).
    Outcome refused = call(f.name, Bytes(8, 1), &streamToken);
    EXPECT_EQ(refused.result, DWORD(ERROR_INVALID_PARAMETER)) << f.name;
    if (f.size == 0) continue;
    // A claimed size that wraps when the function adds to it: refused without
    // a read past the real block (the sanitizer would see one).
    EXPECT_EQ(callSized(f.name, 0xFFFFFFFF, Bytes(8, 0)).result, DWORD(ERROR_BAD_LENGTH)) << f.name;
    for (DWORD size : {f.size - 1, f.size + 1}) {
      Outcome bad = call(f.name, Bytes(size, 0));
      EXPECT_EQ(bad.result, DWORD(ERROR_BAD_LENGTH)) << f.name << " " << size;
      EXPECT_EQ(bad.reply, Bytes(16, 0)) << f.name;  // the default reply
    }
  }
}

TEST_F(RemoteFunctionTest, PortFunctionsTakeOnlyAPortOfThisProcess) {
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  load(bench);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  for (DWORD handle : {0u, 0x1234u, handleOf(event)}) {
    EXPECT_EQ(call("RGetCommState", dword(handle)).result, DWORD(ERROR_INVALID_HANDLE)) << handle;
    EXPECT_EQ(call("RSwitchMuxOff", dword(handle)).result, DWORD(ERROR_INVALID_HANDLE)) << handle;
    EXPECT_EQ(call("REnterFlashMode", dword(handle)).result, DWORD(ERROR_INVALID_HANDLE)) << handle;
    EXPECT_EQ(call("RPurgeComm", join(dword(handle), dword(PURGE_RXCLEAR))).result, DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(call("REscapeCommFunction", join(dword(handle), dword(SETDTR))).result, DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(call("RSetCommState", join(dword(handle), Bytes(28, 0))).result, DWORD(ERROR_INVALID_HANDLE));
  }
  CloseHandle(event);

  // A port the desktop opened: settings read and applied, the boot ROM caught.
  HANDLE port = CreateFileW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(port, &immediate);
  Outcome state = call("RGetCommState", dword(handleOf(port)));
  ASSERT_EQ(state.result, 0u);
  ASSERT_EQ(state.reply.size(), 28u);
  DCB dcb;
  std::memcpy(&dcb, state.reply.data(), 28);
  dcb.BaudRate = 28800;
  Bytes settings(28);
  std::memcpy(settings.data(), &dcb, 28);
  EXPECT_EQ(call("RSetCommState", join(dword(handleOf(port)), settings)).result, 0u);
  std::memcpy(&dcb, call("RGetCommState", dword(handleOf(port))).reply.data(), 28);
  EXPECT_EQ(dcb.BaudRate, 28800u);
  EXPECT_EQ(call("REscapeCommFunction", join(dword(handleOf(port)), dword(SETDTR))).result, 0u);
  EXPECT_EQ(call("RPurgeComm", join(dword(handleOf(port)), dword(PURGE_RXCLEAR))).result, 0u);

  // The remote catch passes over echoed wake-up bytes.
  bench.withModem([](hdk::sim::Modem& m) { m.bootLoader().faults().echoes = 3; });
  EXPECT_EQ(call("REnterFlashMode", dword(handleOf(port))).result, 0u);
  // At the wrong rate the boot ROM never hears its wake-up byte.
  dcb.BaudRate = 115200;
  std::memcpy(settings.data(), &dcb, 28);
  call("RSetCommState", join(dword(handleOf(port)), settings));
  EXPECT_EQ(call("REnterFlashMode", dword(handleOf(port))).result, DWORD(ERROR_TIMEOUT));
  CloseHandle(port);
}

TEST_F(RemoteFunctionTest, OnlyTheStagedFlasherRunsAndItsFilesGo) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  const auto temp = bench.device() / "fs" / "Temp";
  auto stage = [&](const char* exitCode) {
    std::filesystem::copy_file(UPDATER_PATH, temp / "HD Firmware.exe", std::filesystem::copy_options::overwrite_existing);
    writeDeviceFile(u"\\Temp\\HD FirmwareLang.dll", {1, 2, 3});
    writeDeviceFile(u"\\Temp\\exit-code.txt", Bytes(exitCode, exitCode + std::strlen(exitCode)));
    std::filesystem::remove(temp / "updater-ran.txt");
  };
  const Bytes staged = join(pathField(u"\\Temp\\HD Firmware.exe"), pathField(u"\\Temp\\HD FirmwareLang.dll"));
  struct Case {
    const char* exitCode;
    DWORD result;
  } runs[] = {{"0", 0}, {"-1", DWORD(-1)}, {"-2", DWORD(-2)}};
  for (const auto& run : runs) {
    stage(run.exitCode);
    EXPECT_EQ(call("RExecuteFirmwareUpdater", staged).result, run.result);
    EXPECT_TRUE(std::filesystem::exists(temp / "updater-ran.txt"));
    EXPECT_FALSE(std::filesystem::exists(temp / "HD Firmware.exe"));  // deleted also after a failure
    EXPECT_FALSE(std::filesystem::exists(temp / "HD FirmwareLang.dll"));
  }

  // Any other program or file is refused, and nothing runs or goes.
  stage("0");
  writeDeviceFile(u"\\Windows\\keep.txt", {1});
  Bytes unterminated = pathField(u"\\Temp\\HD Firmware.exe");
  std::fill(unterminated.begin(), unterminated.end(), 0x41);
  struct Refusal {
    Bytes block;
    DWORD result;
  } refusals[] = {
      {join(pathField(u"\\Windows\\keep.exe"), pathField(u"\\Temp\\HD FirmwareLang.dll")), ERROR_ACCESS_DENIED},
      {join(pathField(u"\\Temp\\HD Firmware.exe"), pathField(u"\\Windows\\keep.txt")), ERROR_ACCESS_DENIED},
      {join(unterminated, pathField(u"\\Temp\\HD FirmwareLang.dll")), ERROR_INVALID_PARAMETER},
  };
  for (const auto& refusal : refusals) EXPECT_EQ(call("RExecuteFirmwareUpdater", refusal.block).result, refusal.result);
  EXPECT_FALSE(std::filesystem::exists(temp / "updater-ran.txt"));
  EXPECT_TRUE(std::filesystem::exists(bench.device() / "fs" / "Windows" / "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(temp / "HD Firmware.exe"));
}

TEST_F(RemoteFunctionTest, RegistryAndMarkerFunctions) {
  {
    FlashBench bench(Route::NoJacket);
    load(bench);
    EXPECT_EQ(call("RIsPortAvailable", {}).result, 0u);  // no jacket
    EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 1u);
    EXPECT_EQ(call("RCleanUp", {}).result, 0u);
    EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);
    EXPECT_EQ(call("RInitialize", {}).result, 0u);
    EXPECT_EQ(RegistryKey(HKEY_LOCAL_MACHINE, u"Drivers\\VlmDisk").getDword(u"format"), 1u);
    EXPECT_EQ(call("RGetLanguage", {}).result, 0u);
    Outcome path = call("RGetFlashDiskPath", {});
    EXPECT_EQ(path.result, 1u);  // no jacket disk
    EXPECT_EQ(path.reply, Bytes(522, 0));
    EXPECT_EQ(call("RCheckDriverPresence", {}).reply, dword(0));
    HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");  // the driver's event
    EXPECT_EQ(call("RCheckDriverPresence", {}).reply, dword(1));
    EXPECT_EQ(call("REnableDisablePinDriver", dword(1)).result, 0u);
    EXPECT_EQ(WaitForSingleObject(gate, 0), WAIT_OBJECT_0);
    CloseHandle(gate);
    EXPECT_NE(call("RDisableFlashWrite", {}).result, 0u);  // no flash disk without the jacket
    EXPECT_EQ(call("RStopSoftware", {}).result, 0u);  // not running: nothing to stop
  }
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  load(bench);
  // The jacket's disk, mounted as a storage card: its path in the 522-byte reply.
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor Disk", nullptr));
  ASSERT_TRUE(SetFileAttributesW(u"\\Velmor Disk", FILE_ATTRIBUTE_TEMPORARY));
  Outcome disk = call("RGetFlashDiskPath", {});
  EXPECT_EQ(disk.result, 0u);
  EXPECT_EQ(disk.reply, pathField(u"\\Velmor Disk"));
  SetProductDword(u"Upgrading Firmware", 1);
  EXPECT_EQ(call("RIsPortAvailable", {}).result, 1u);
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);
  const int before = bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().resets(); });
  EXPECT_EQ(call("RReset", {}).result, 0u);
  EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().resets(); }), before + 1);
}

// Nobody is at the handheld during a desktop update: switching writing on
// answers the platform's question in this process itself, leaves a window of
// the same shape in another program alone, and reports what the disk said.
TEST_F(RemoteFunctionTest, TheFlashWriteQuestionIsConfirmedHereAndNowhereElse) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  hdk::testing::ChildProcess lookAlike(LOOK_ALIKE_PATH, {});
  HWND other = nullptr;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !other && std::chrono::steady_clock::now() < deadline;) {
    other = FindWindowW(u"LookAlikeQuestion", u"Flash Write");
    if (!other) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(other, nullptr);

  // No responder: a question left unanswered would hold the call for ever.
  const DWORD result = call("REnableFlashWrite", {}).result;
  EXPECT_NE(result, 0u) << "the jacket's disk is absent";
  EXPECT_NE(result, DWORD(ERROR_CANCELLED)) << "the question was answered with OK";

  PostMessageW(other, WM_CLOSE, 0, 0);
  auto outcome = lookAlike.wait();
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0) << "OK commands the other program's window got";
}

}  // namespace
}  // namespace firmware::testing

namespace firmware::testing {
namespace {

TEST_F(RemoteFunctionTest, TheMemoryDivisionMovesOnlyWhenItMustAndCan) {
  FlashBench bench(Route::NoJacket);
  std::filesystem::copy_file(COREDLL_PATH, bench.device() / "fs" / "Windows" / "CoreDll.Dll");
  load(bench);
  auto storePages = [] { return hdk::memory::division().storePages; };
  auto freeStore = [] {
    ULARGE_INTEGER available{}, total{}, totalFree{};
    GetDiskFreeSpaceExW(u"\\", &available, &total, &totalFree);
    return available.QuadPart;
  };
  auto freeProgram = [] {
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    return 1ull * memory.dwAvailPhys;
  };
  constexpr DWORD kMb = 1 << 20;
  const DWORD before = storePages();

  // Both fit: nothing moves.
  EXPECT_EQ(call("RAdjustMemoryPool", join(dword(kMb), dword(kMb))).result, 0u);
  EXPECT_EQ(storePages(), before);

  // Nothing can make both fit, and a size near 4 GB must not wrap into one that does.
  const unsigned long long all = freeStore() + freeProgram();
  for (Bytes asked : {join(dword(DWORD(all - kMb)), dword(2 * kMb)), join(dword(0xFFFFFFFFu), dword(2))}) {
    EXPECT_EQ(call("RAdjustMemoryPool", asked).result, DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(storePages(), before);
  }

  // More storage than the store has free: the store grows to its used bytes plus that.
  const unsigned long long used = 1ull * before * hdk::memory::kPageSize - freeStore();
  const DWORD storage = DWORD(freeStore() + 2 * kMb);
  EXPECT_EQ(call("RAdjustMemoryPool", join(dword(storage), dword(kMb))).result, 0u);
  EXPECT_EQ(storePages(), DWORD((used + storage) / hdk::memory::kPageSize + 1));
  EXPECT_GE(freeStore(), storage);
}

TEST_F(RemoteFunctionTest, TheGprsProviderIsRegisteredOnce) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  EXPECT_EQ(call("RLineAddProvider", {}).result, 0u);
  RegistryKey provider(HKEY_LOCAL_MACHINE, u"Comm\\TAPI\\Providers\\1");
  WCHAR file[64] = {};
  DWORD size = sizeof file;
  provider.getValue(u"FileName", file, size);
  EXPECT_EQ(std::u16string(file), u"CeGprsModem.dll");
  EXPECT_EQ(call("RLineAddProvider", {}).result, DWORD(0x8000003A));  // the platform's answer to a second one
}

}  // namespace
}  // namespace firmware::testing

namespace firmware::testing {
namespace {

TEST_F(RemoteFunctionTest, TheMultiplexerIsSwitchedOffOnlyThroughItsOwnPort) {
  FlashBench bench(Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  load(bench);
  HANDLE control = CreateFileW(u"HDX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(control, INVALID_HANDLE_VALUE);
  EXPECT_EQ(call("RSwitchMuxOff", dword(handleOf(control))).result, 0u);
  CloseHandle(control);
  // The multiplexer stopped in flashing mode: the modem left 27.010 and the
  // jacket's port is free for the boot loader.
  EXPECT_FALSE(bench.withModem([](hdk::sim::Modem& m) { return m.multiplexed(); }));
}

// A multiplexer port found after an update is registered as the installer
// registers it: the card key keeps its modem name and the port its number.
TEST_F(RemoteFunctionTest, AMultiplexerPortIsRegisteredAgainAsTheInstallerRegistersIt) {
  FlashBench bench(Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  load(bench);
  EXPECT_EQ(call("RIsPortAvailable", {}).result, 1u);
  auto text = [](const RegistryKey& key, LPCWSTR name) {
    WCHAR value[64] = {};
    DWORD size = sizeof value - sizeof(WCHAR);
    key.getValue(name, value, size);
    return std::u16string(value);
  };
  const std::u16string card = u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
  EXPECT_EQ(text(RegistryKey(HKEY_LOCAL_MACHINE, card.c_str()), u"FriendlyName"), u"Velmor Halcyon Deck");
  EXPECT_EQ(text(RegistryKey(HKEY_LOCAL_MACHINE, card.c_str()), u"Dll"), u"alaki.dll");
  RegistryKey driver(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM");
  EXPECT_EQ(text(driver, u"Prefix"), u"COM");
  EXPECT_EQ(driver.getDword(u"Index"), 5u);
  EXPECT_EQ(text(RegistryKey(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck"), u"Port"), u"COM5:");
}

// A port's name is read up to 261 characters, as the flasher's own search
// reads it: one longer than 130 is still the multiplexer's port.
TEST_F(RemoteFunctionTest, APortNameOfMoreThanHundredAndThirtyCharactersIsTaken) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  const std::u16string name = std::u16string(200, u'Q') + u"7:";
  HKEY entry = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\77", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &entry, nullptr),
            ERROR_SUCCESS);
  auto text = [&](LPCWSTR value, const std::u16string& content) {
    RegSetValueExW(entry, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(content.c_str()),
                   DWORD((content.size() + 1) * sizeof(WCHAR)));
  };
  text(u"Key", u"Drivers\\BuiltIn\\RQM");
  text(u"Name", name);
  RegCloseKey(entry);
  EXPECT_EQ(call("RIsPortAvailable", {}).result, 1u);
  WCHAR port[300] = {};
  DWORD size = sizeof port - sizeof(WCHAR);
  RegistryKey(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck").getValue(u"Port", port, size);
  EXPECT_EQ(std::u16string(port), name);
}

// The main program's window and running mutex on a thread of their own; the
// window either closes when asked or stays.
class MainProgramStandIn {
 public:
  explicit MainProgramStandIn(bool obeys) : thread_([this, obeys] { run(obeys); }) {
    std::unique_lock lock(mutex_);
    shown_.wait(lock, [this] { return window_ != nullptr; });
  }
  ~MainProgramStandIn() {
    PostMessageW(window_, WM_USER, 0, 0);  // ends a window that stayed
    thread_.join();
  }
  bool closed() const { return closed_; }

 private:
  static LRESULT proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<MainProgramStandIn*>(GetWindowLongPtrW(window, GWL_USERDATA));
    if (message == WM_CLOSE && self && !self->obeys_) return 0;
    if (message == WM_CLOSE || message == WM_USER) {
      if (self && message == WM_CLOSE) self->closed_ = true;
      DestroyWindow(window);
      return 0;
    }
    if (message == WM_DESTROY) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }
  void run(bool obeys) {
    obeys_ = obeys;
    HANDLE running = CreateMutexW(nullptr, TRUE, u"hdkHalcyonDeckSoftware");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = u"MainProgramStandIn";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"MainProgramStandIn", u"Halcyon Deck Software", 0, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard lock(mutex_);
      window_ = window;
    }
    shown_.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    ReleaseMutex(running);
    CloseHandle(running);
  }

  std::mutex mutex_;
  std::condition_variable shown_;
  HWND window_ = nullptr;
  bool obeys_ = true;
  std::atomic<bool> closed_{false};
  std::thread thread_;
};

TEST_F(RemoteFunctionTest, TheMainProgramCountsAsStoppedOnlyOnceItHasLetGo) {
  FlashBench bench(Route::NoJacket);
  load(bench);
  {
    MainProgramStandIn program(true);
    EXPECT_EQ(call("RStopSoftware", {}).result, 0u);
    EXPECT_TRUE(program.closed());
  }
  MainProgramStandIn stubborn(false);
  EXPECT_EQ(call("RStopSoftware", {}).result, DWORD(ERROR_TIMEOUT));  // never "stopped" while it runs
  EXPECT_FALSE(stubborn.closed());
}

}  // namespace
}  // namespace firmware::testing
