// Chanmux.dll loaded by the device manager hosted in this process, on the
// simulated jacket (Card Services, the card's UART, the modem): ports reached
// by name as any client reaches them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "ChanmuxHost.h"
#include "ConnectionList.h"
#include "GPRSConnection.h"
#include "InstallerKeys.h"
#include "TempDevice.h"
#include "driver/MuxControlCodes.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/serial.h"

namespace chanmux {

using namespace std::chrono_literals;

constexpr auto kAnswerWait = 15s;

class ChanmuxDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<testing::ChanmuxHost>(
        testing::ChanmuxHost::unlockedSim(), nullptr, [this] { beforeActivation(); },
        [this](testing::HostedJacket& jacket) { beforeDriver(jacket); });
    ASSERT_TRUE(host_->isReady()) << GetLastError();
    jacket_ = &host_->jacket();
  }

  void TearDown() override {
    server_.reset();
    for (HANDLE port : opened_) CloseHandle(port);
    host_.reset();
  }

  virtual void beforeActivation() {}
  virtual void beforeDriver(testing::HostedJacket&) {}

  static void setString(HKEY key, const char16_t* name, const std::u16string& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  }

  HANDLE open(const char16_t* name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    HANDLE port = CreateFileW(name, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port != INVALID_HANDLE_VALUE) opened_.push_back(port);
    return port;
  }

  static bool control(HANDLE port, DWORD code, const void* in = nullptr, DWORD inSize = 0, void* out = nullptr,
                      DWORD outSize = 0) {
    DWORD returned = 0;
    return DeviceIoControl(port, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
  }

  // A GPRS entry made by the connection settings applet's model, with its
  // access point name; the dial string of its index ("ATDGPRS<n>\r").
  static std::string createGprsEntry(const std::u16string& apn) {
    linkpanel::ConnectionList list;
    auto* gprs = dynamic_cast<linkpanel::GPRSConnection*>(list.Create(linkpanel::kGprsKind));
    if (!gprs) return {};
    gprs->SetApn(apn);
    if (!gprs->Save()) return {};
    return "ATDGPRS" + std::to_string(gprs->index()) + "\r";
  }

  // What RadioCore does first: the modem into 27.010 mode, then every
  // port's channels opened.
  void startMultiplexer(HANDLE port) {
    ASSERT_TRUE(control(port, IOCTL_MPX_MODEM_RESTART));
    ASSERT_TRUE(control(port, IOCTL_MPX_ENABLE)) << GetLastError();
  }

  // HDX2: with the multiplexer started, and the dial-up port opened through
  // the PIN gate as the dial-up stack opens it; a port that did not open is
  // INVALID_HANDLE_VALUE.
  void openDialUpPort(HANDLE& hdx2, HANDLE& com) {
    hdx2 = com = INVALID_HANDLE_VALUE;
    HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
    HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
    ASSERT_TRUE(gate && success);
    std::thread monitor([&] {
      if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
    });
    hdx2 = open(u"HDX2:");
    if (hdx2 != INVALID_HANDLE_VALUE) startMultiplexer(hdx2);
    com = open(u"COM5:");
    if (com == INVALID_HANDLE_VALUE) SetEvent(gate);  // the monitor ends at once
    monitor.join();
    for (HANDLE event : {gate, success}) CloseHandle(event);
  }

  static void writeText(HANDLE port, const std::string& text) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    ASSERT_EQ(written, text.size());
  }

  // Reads the port, at most `piece` octets a read, until `expected` was seen
  // or the wait ran out.
  static std::string readUntil(HANDLE port, const std::string& expected, DWORD piece = 256) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (text.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      DWORD n = 0;
      if (ReadFile(port, buffer, std::min<DWORD>(piece, sizeof buffer), &n, nullptr) && n > 0) text.append(buffer, n);
      else std::this_thread::sleep_for(20ms);
    }
    return text;
  }

  hdk::testing::TempDevice device_;
  std::unique_ptr<testing::ChanmuxHost> host_;
  testing::HostedJacket* jacket_ = nullptr;
  std::vector<HANDLE> opened_;
  std::unique_ptr<hdk::devices::DeviceServer> server_;
};

}  // namespace chanmux
