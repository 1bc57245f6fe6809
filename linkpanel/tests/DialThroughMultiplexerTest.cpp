// The GPRS road end to end: a connection made through the applet's model,
// dialled by the platform's dialler from the phone book on the jacket's
// modem port of Chanmux.dll, the simulated modem setting up the context
// with the connection's access point name and quality of service, and data
// flowing through the multiplexer and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ScriptedMessageBoxes.h"
#include "SheetTaps.h"
#include "ChanmuxDriverFixture.h"
#include "ConnectionList.h"
#include "GPRSConnection.h"
#include "hdk/Device.h"
#include "hdk/ModalResponders.h"
#include "hdk/RasLink.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"
#include "win32/cpl.h"
#include "win32/devices.h"
#include "win32/dialogs.h"
#include "win32/input.h"
#include "win32/modules.h"
#include "win32/prsht.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/ras.h"

namespace linkpanel {
namespace {

class DialThroughMultiplexer : public chanmux::ChanmuxDriverTest {
 protected:
  void SetUp() override {
    ChanmuxDriverTest::SetUp();
    if (HasFatalFailure()) return;
    // What RadioCore does at start: the multiplexer up on its port, and the
    // dial-up port's PIN gate lifted once the port monitor sees it opened.
    gate_ = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
    success_ = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
    ASSERT_TRUE(gate_ && success_);
    HANDLE hdx2 = open(u"HDX2:");
    ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
    startMultiplexer(hdx2);
    // Every open of the dial-up port passes the gate.
    monitor_ = std::thread([this] {
      while (!stopping_ && WaitForSingleObject(gate_, 60000) == WAIT_OBJECT_0) SetEvent(success_);
    });
  }

  void TearDown() override {
    stopping_ = true;
    if (gate_) SetEvent(gate_);
    if (monitor_.joinable()) monitor_.join();
    for (HANDLE event : {gate_, success_})
      if (event) CloseHandle(event);
    ChanmuxDriverTest::TearDown();
  }

  HANDLE gate_ = nullptr, success_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread monitor_;
};

TEST_F(DialThroughMultiplexer, AConnectionOfTheModelDialsWithItsApnAndQos) {
  ConnectionList list;
  // Another connection first, so the dialled one is not simply index 0.
  ASSERT_NE(list.Create(kGprsKind), nullptr);
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  gprs->SetApn(u"web.e2e.example");
  gprs->SetPrecedence({1, 2});
  gprs->SetReliability({0, 3});
  gprs->SetMeanThroughput({0, 31});
  ASSERT_TRUE(gprs->Save());
  ASSERT_EQ(gprs->index(), 1);

  // As many modems do, this one raises the carrier a while after its
  // CONNECT: the session's first data, written as soon as the dial returns,
  // must still reach the session and not the modem's command channel.
  jacket_->withModem([](hdk::sim::Modem& modem) { modem.core().behaviour.carrierAfterConnect = std::chrono::milliseconds(400); });
  RASDIALPARAMS params{};
  params.dwSize = sizeof params;
  gprs->GetName().copy(params.szEntryName, RAS_MaxEntryName);
  HRASCONN call = nullptr;
  ASSERT_EQ(RasDial(nullptr, nullptr, &params, 0, nullptr, &call), static_cast<DWORD>(ERROR_SUCCESS));
  const HANDLE port = hdk::ras::connectionPort(call);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);

  const auto context = jacket_->withModem([](hdk::sim::Modem& modem) {
    auto& packet = modem.core().packet;
    return std::make_tuple(packet.contexts[1].apn, packet.minimum[1].precedence, packet.requested[1].precedence,
                           packet.requested[1].reliability, packet.requested[1].mean, packet.requested[1].delay);
  });
  EXPECT_EQ(std::get<0>(context), "web.e2e.example");
  EXPECT_EQ(std::get<1>(context), 1);
  EXPECT_EQ(std::get<2>(context), 2);
  EXPECT_EQ(std::get<3>(context), 3);
  EXPECT_EQ(std::get<4>(context), 31);
  EXPECT_EQ(std::get<5>(context), 0) << "0 leaves the parameter to the subscription";

  // The network echoes the session's data.
  const std::string payload = "datagram-through-the-multiplexer;";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port, payload.data(), static_cast<DWORD>(payload.size()), &written, nullptr));
  const std::string echoed = readUntil(port, payload);
  EXPECT_NE(echoed.find(payload), std::string::npos)
      << echoed << " / echoed by the modem: " << jacket_->withModem([](hdk::sim::Modem& m) { return m.dataEchoed(); });
  EXPECT_EQ(RasHangUp(call), static_cast<DWORD>(ERROR_SUCCESS));

  // Hung up: the port dials again.
  HRASCONN again = nullptr;
  EXPECT_EQ(RasDial(nullptr, nullptr, &params, 0, nullptr, &again), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(RasHangUp(again), static_cast<DWORD>(ERROR_SUCCESS));
}

// The same road from the applet's own sheets: the connection is made with a
// tap on the connections page and named in its APN page, as a person does.
TEST_F(DialThroughMultiplexer, AConnectionMadeInTheAppletsSheetsDials) {
  const auto windows = hdk::objectStoreRoot() / "Windows";
  std::filesystem::copy_file(LINKPANEL_PATH, windows / "Linkpanel.cpl");
  HMODULE applet = LoadLibraryW(u"Linkpanel.cpl");
  ASSERT_NE(applet, nullptr);
  auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(applet, "CPlApplet"));
  ASSERT_NE(entry, nullptr);
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"HDX is either not running", IDOK);
  int step = 0;
  std::vector<HWND> seen;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (std::find(seen.begin(), seen.end(), request.dialog) != seen.end()) return;
    seen.push_back(request.dialog);
    const HWND page = PropSheet_GetCurrentPageHwnd(request.dialog);
    if (step++ == 0) {
      linkpanel::testing::tapItem(GetDlgItem(page, 8102), 0);
      EXPECT_TRUE(linkpanel::testing::tapTitleOk(request.dialog));
    } else {
      SetWindowTextW(GetDlgItem(page, 8003), u"Sheet made");
      SetWindowTextW(GetDlgItem(page, 8089), u"sheet.apn.example");
      EXPECT_TRUE(linkpanel::testing::tapTitleOk(request.dialog));
    }
  });
  entry(nullptr, CPL_DBLCLK, 0, 0);
  hdk::setModalDialogResponder({});
  FreeLibrary(applet);
  ASSERT_EQ(step, 2);

  RASDIALPARAMS params{};
  params.dwSize = sizeof params;
  std::u16string_view(u"Sheet made").copy(params.szEntryName, RAS_MaxEntryName);
  HRASCONN call = nullptr;
  ASSERT_EQ(RasDial(nullptr, nullptr, &params, 0, nullptr, &call), static_cast<DWORD>(ERROR_SUCCESS));
  const std::string apn =
      jacket_->withModem([](hdk::sim::Modem& modem) { return modem.core().packet.contexts[1].apn; });
  EXPECT_EQ(apn, "sheet.apn.example");
  EXPECT_EQ(RasHangUp(call), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(DialThroughMultiplexer, AnEntryWithoutItsRecordIsNotDialled) {
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  ASSERT_TRUE(gprs->Save());
  ASSERT_TRUE(gprs->releaseIndexRecord());  // the record lost, the entry still says GPRS0
  RASDIALPARAMS params{};
  params.dwSize = sizeof params;
  gprs->GetName().copy(params.szEntryName, RAS_MaxEntryName);
  HRASCONN call = nullptr;
  EXPECT_NE(RasDial(nullptr, nullptr, &params, 0, nullptr, &call), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(hdk::ras::connectionPort(call), INVALID_HANDLE_VALUE);
  if (call) RasHangUp(call);
  const bool noContext = jacket_->withModem(
      [](hdk::sim::Modem& modem) { return modem.core().packet.contexts[1].apn.empty(); });
  EXPECT_TRUE(noContext);
}

}  // namespace
}  // namespace linkpanel
