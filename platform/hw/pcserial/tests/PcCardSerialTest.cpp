#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DeviceManager.h"
#include "DeviceServer.h"
#include "TempDevice.h"
#include "hdk/HostedJacket.h"
#include "hdk/JacketManager.h"
#include "sim/pccard/CardImages.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/serial.h"

using namespace std::chrono_literals;
using hdk::devices::DeviceManager;
using hdk::testing::ChildProcess;

namespace {

const std::u16string kJacketKey = u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";

void setText(HKEY key, const WCHAR* name, const std::u16string& text) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 DWORD((text.size() + 1) * sizeof(WCHAR)));
}

std::u16string text(HKEY key, const WCHAR* name) {
  WCHAR buffer[260] = {};
  DWORD size = sizeof buffer - sizeof(WCHAR), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return {};
  return buffer;
}

// The "Drivers\Active" entries as (Name, PnpId).
std::vector<std::pair<std::u16string, std::u16string>> activeEntries() {
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  HKEY active = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return entries;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    DWORD length = 64;
    if (RegEnumKeyExW(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY entry = nullptr;
    if (RegOpenKeyExW(active, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    entries.emplace_back(text(entry, u"Name"), text(entry, u"PnpId"));
    RegCloseKey(entry);
  }
  RegCloseKey(active);
  return entries;
}

class PcCardSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(PCSERIAL_PATH, windows / "pcserial.dll");
    std::filesystem::copy_file(HOSTUTIL_PATH, windows / "hostutil.dll");
    ASSERT_NO_FATAL_FAILURE(writeSerialKey(kJacketKey));

    manager_ = &DeviceManager::host();
    manager_->setPortListener([this](bool arrival, const std::u16string& name) {
      std::lock_guard lock(mutex_);
      ports_.emplace_back(arrival, name);
    });
    server_ = std::make_unique<hdk::devices::DeviceServer>(*manager_);
    ASSERT_TRUE(server_->start());
    jacket_ = std::make_unique<hdk::hw::HostedJacket>(*manager_);
    ASSERT_TRUE(jacket_->ok());
  }
  void TearDown() override {
    server_.reset();
    jacket_.reset();
    DeviceManager::shutdownHost();
  }

  // A card key that loads the platform's serial driver as COM5:.
  static void writeSerialKey(const std::u16string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    setText(key, u"Prefix", u"COM");
    setText(key, u"Dll", u"pcserial.dll");
    DWORD index = 5;
    RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
    RegCloseKey(key);
  }

  // COM5: is listed active for the jacket's card.
  static bool jacketPortActive() {
    auto entries = activeEntries();
    return std::find(entries.begin(), entries.end(),
                     std::pair<std::u16string, std::u16string>{u"COM5:", kJacketKey.substr(15)}) != entries.end();
  }

  bool portPresent(bool present) {
    for (int i = 0; i < 500; ++i) {
      auto names = manager_->deviceNames();
      bool found = std::find(names.begin(), names.end(), u"COM5:") != names.end();
      if (found == present) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The card driver loader signals each change of the slot it has handled,
  // after the last event the change brought. The signal is an auto-reset
  // event: two changes handled before the wait count once.
  bool slotChangesHandled(int count) {
    HANDLE handled = CreateEventW(nullptr, FALSE, FALSE, hdk::hw::kSlotChangedEvent);
    bool all = handled != nullptr;
    for (int i = 0; all && i < count; ++i) all = WaitForSingleObject(handled, 30000) == WAIT_OBJECT_0;
    if (handled) CloseHandle(handled);
    return all;
  }

  // The driver is in place once its port's arrival is announced (its name is
  // taken while its Init still runs).
  bool comArrived(size_t times = 1) { return announcedTimes(true, times); }
  // Gone, with its "Drivers\Active" entry, once its removal is announced.
  bool comLeft(size_t times = 1) { return announcedTimes(false, times); }
  bool announcedTimes(bool arrival, size_t times) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (size_t(std::count(ports_.begin(), ports_.end(), std::pair<bool, std::u16string>{arrival, u"COM5:"})) >=
            times)
          return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::string talk(const std::string& line, int* exitCode) {
    auto output = device_.path() / "client.out";
    auto outcome = ChildProcess::run(CLIENT_PATH, {"COM5:", line}, 60s, output.string());
    *exitCode = outcome.exited ? outcome.exitCode : -1;
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  hdk::testing::TempDevice device_;
  DeviceManager* manager_ = nullptr;
  std::unique_ptr<hdk::devices::DeviceServer> server_;
  std::unique_ptr<hdk::hw::HostedJacket> jacket_;
  std::mutex mutex_;
  std::vector<std::pair<bool, std::u16string>> ports_;
};

TEST_F(PcCardSerialTest, TheCardsDriverIsLoadedOnInsertionAndAnotherProcessTalksToTheModem) {
  ASSERT_TRUE(comArrived());
  EXPECT_TRUE(jacketPortActive());

  int exitCode = -1;
  EXPECT_EQ(talk("AT", &exitCode), "AT\r\r\nOK\r\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(talk("ATE0", &exitCode), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(talk("AT", &exitCode), "\r\nOK\r\n");  // the modem kept its setting between the opens
}

TEST_F(PcCardSerialTest, RemovalUnloadsTheDriverAndInsertionBringsItBack) {
  ASSERT_TRUE(comArrived());
  auto& socket = jacket_->jacket().socket();
  socket.remove();
  ASSERT_TRUE(comLeft());
  EXPECT_TRUE(portPresent(false));
  EXPECT_TRUE(activeEntries().empty());

  socket.insert(hdk::sim::makeJacketCard(jacket_->jacket().uart(), nullptr));
  ASSERT_TRUE(comArrived(2));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(ports_, (std::vector<std::pair<bool, std::u16string>>{
                        {true, u"JKT1:"}, {true, u"COM5:"}, {false, u"COM5:"}, {true, u"COM5:"}}));
}

TEST_F(PcCardSerialTest, ASuspendKeepsTheDriverAndTheLineWorksAfterTheResume) {
  ASSERT_TRUE(comArrived());
  ASSERT_TRUE(slotChangesHandled(1));  // the card's drivers are in place
  manager_->suspend();
  manager_->resume(hdk::devices::WakeReason::Other);
  ASSERT_TRUE(slotChangesHandled(1));  // the probe after the resume
  ASSERT_TRUE(comArrived());
  int exitCode = -1;
  talk("AT", &exitCode);
  EXPECT_EQ(exitCode, 0);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(ports_.size(), 2u);  // JKT1: and COM5: once
}

TEST_F(PcCardSerialTest, AForeignCardWithoutAKeyGetsNoDriver) {
  ASSERT_TRUE(comArrived());
  ASSERT_TRUE(slotChangesHandled(1));  // the jacket card's drivers are in place
  auto& socket = jacket_->jacket().socket();
  socket.remove();
  ASSERT_TRUE(comLeft());
  ASSERT_TRUE(slotChangesHandled(1));
  // Into the empty slot the foreign card is the loader's one change: its
  // signal says the insertion has been handled.
  socket.insert(hdk::sim::makeForeignCard());
  ASSERT_TRUE(slotChangesHandled(1));
  EXPECT_TRUE(portPresent(false));
  EXPECT_TRUE(activeEntries().empty());
}

// A firmware update deletes the jacket's own key so that the handheld takes
// the card anew: put in again, the modem card gets the platform's serial
// driver through the key for modem cards, under the jacket's identity.
TEST_F(PcCardSerialTest, AModemCardWhoseKeyWasDeletedIsTakenByThePlatformsModemKey) {
  ASSERT_TRUE(comArrived());
  ASSERT_NO_FATAL_FAILURE(writeSerialKey(u"Drivers\\PCMCIA\\Modem"));
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kJacketKey.c_str()), ERROR_SUCCESS);

  auto& socket = jacket_->jacket().socket();
  socket.remove();
  ASSERT_TRUE(comLeft());
  socket.insert(hdk::sim::makeJacketCard(jacket_->jacket().uart(), nullptr));
  ASSERT_TRUE(comArrived(2));
  EXPECT_TRUE(jacketPortActive());
  int exitCode = -1;
  EXPECT_EQ(talk("AT", &exitCode), "AT\r\r\nOK\r\n");
}

}  // namespace

namespace {

TEST_F(PcCardSerialTest, LineSettingsTheUartCannotTakeAreRefusedAndTheLineKeepsItsOwn) {
  ASSERT_TRUE(comArrived());
  HANDLE port = CreateFileW(u"COM5:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileW(u"COM5:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // one owner at a time

  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 115200u);
  struct Case {
    const char* what;
    DWORD baud;
    BYTE bits, parity, stop;
  } refused[] = {{"no rate", 0, 8, NOPARITY, ONESTOPBIT},
                 {"a rate below the slowest divisor", 1, 8, NOPARITY, ONESTOPBIT},
                 {"nine data bits", 9600, 9, NOPARITY, ONESTOPBIT},
                 {"unknown parity", 9600, 8, 7, ONESTOPBIT},
                 {"unknown stop bits", 9600, 8, NOPARITY, 3}};
  for (const Case& c : refused) {
    DCB bad = dcb;
    bad.BaudRate = c.baud;
    bad.ByteSize = c.bits;
    bad.Parity = c.parity;
    bad.StopBits = c.stop;
    EXPECT_FALSE(SetCommState(port, &bad)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  DCB kept{};
  ASSERT_TRUE(GetCommState(port, &kept));
  EXPECT_EQ(kept.BaudRate, 115200u);

  COMMTIMEOUTS timeouts{50, 0, 500, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(port, "AT\r", 3, &n, nullptr));
  std::string heard;
  for (int i = 0; i < 50 && heard.find("OK\r\n") == std::string::npos; ++i) {
    char buffer[32];
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &n, nullptr));
    heard.append(buffer, n);
  }
  EXPECT_EQ(heard, "AT\r\r\nOK\r\n");
  DWORD status = 0;
  ASSERT_TRUE(GetCommModemStatus(port, &status));
  EXPECT_EQ(status & (MS_CTS_ON | MS_DSR_ON), static_cast<DWORD>(MS_CTS_ON | MS_DSR_ON));
  CloseHandle(port);
}

}  // namespace
