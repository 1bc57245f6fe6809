// Linkpanel.cpl as the control panel drives it: in this process through
// CPlApplet with the modal sheets left by the title bar's OK, and
// through the control panel program in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "ChannelPeers.h"
#include "ConnMgrRegistry.h"
#include "ConnectionList.h"
#include "HandheldDriver.h"
#include "RealTimeWait.h"
#include "SettingsProgram.h"
#include "DialUpConfig.h"
#include "GPRSConnection.h"
#include "GSMConnection.h"
#include "IpcCodes.h"
#include "NamedObjects.h"
#include "SheetTaps.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/FileFaults.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "win32/aygshell.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/cpl.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/process.h"
#include "win32/prsht.h"
#include "win32/ras.h"
#include "win32/registry.h"
#include "win32/tabctrl.h"

namespace linkpanel {
namespace {

using testing::holdItem;
using testing::pageItem;
using testing::tapButton;
using testing::tapItem;
using testing::tapMenuBar;
using testing::tapTab;
using testing::tapTitleOk;

using Bytes = std::vector<uint8_t>;

constexpr int kConnectionList = 8102;
constexpr int kNameEdit = 8003;
constexpr int kApnEdit = 8089;

std::vector<std::u16string> listItems(HWND list, int column = 0) {
  std::vector<std::u16string> items;
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    items.emplace_back(text);
  }
  return items;
}

// The menu bar a window owns (a pop-up along the bottom of the screen).
HWND commandBarOf(HWND window) {
  for (const auto& shown : hdk::visibleTopLevelWindows()) {
    if (GetParent(shown.window) == window && GetDlgCtrlID(shown.window) == 0xE800) return shown.window;
  }
  return nullptr;
}

class AppletTest : public ::testing::Test {
 protected:
  AppletTest() {
    const auto windows = hdk::objectStoreRoot() / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(LINKPANEL_PATH, windows / "Linkpanel.cpl");
    std::filesystem::copy_file(CTLPNL_PATH, windows / "ctlpnl.exe");
    std::filesystem::copy_file(NETUI_PATH, windows / "netui.dll");
  }
  ~AppletTest() override {
    hdk::setModalDialogResponder({});
    if (applet_) FreeLibrary(applet_);
  }

  LONG call(UINT message, LPARAM p1 = 0, LPARAM p2 = 0) {
    if (!applet_) {
      applet_ = LoadLibraryW(u"Linkpanel.cpl");
      entry_ = applet_ ? reinterpret_cast<APPLET_PROC>(GetProcAddress(applet_, "CPlApplet")) : nullptr;
    }
    EXPECT_NE(entry_, nullptr);
    return entry_ ? entry_(nullptr, message, p1, p2) : -1;
  }

  // Answers the sheets in the order they open; a sheet that is still up
  // when its step is done is asked again and ignored.
  void script(std::vector<std::function<void(HWND)>> steps) {
    steps_ = std::move(steps);
    hdk::setModalDialogResponder([this](const hdk::ModalDialogRequest& request) {
      if (std::find(handled_.begin(), handled_.end(), request.dialog) != handled_.end()) return;
      handled_.push_back(request.dialog);
      ASSERT_LT(next_, steps_.size()) << "an unexpected sheet";
      steps_[next_++](request.dialog);
    });
  }

  hdk::testing::TempDevice device_;
  HMODULE applet_ = nullptr;
  APPLET_PROC entry_ = nullptr;
  std::vector<std::function<void(HWND)>> steps_;
  std::vector<HWND> handled_;
  size_t next_ = 0;
};

TEST_F(AppletTest, AnswersTheControlPanelsMessages) {
  EXPECT_EQ(call(CPL_INIT), 1);
  EXPECT_EQ(call(CPL_GETCOUNT), 1);
  NEWCPLINFO info{};
  EXPECT_EQ(call(CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.dwSize, sizeof info);
  EXPECT_EQ(std::u16string(info.szName), u"GPRS/GSM");
  EXPECT_EQ(std::u16string(info.szInfo), u"GPRS/GSM");
  EXPECT_EQ(std::u16string(info.szHelpFile), u"");
  WCHAR name[32] = {};
  EXPECT_EQ(call(CPL_IDNAME, 0, reinterpret_cast<LPARAM>(name)), 1);
  EXPECT_EQ(std::u16string(name), u"GPRS_GSM");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\GPRS_GSM", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD group = 0, size = sizeof group;
  RegQueryValueExW(key, u"Group", nullptr, nullptr, reinterpret_cast<BYTE*>(&group), &size);
  RegCloseKey(key);
  EXPECT_EQ(group, 2u);
  EXPECT_EQ(call(CPL_STOP), 0);
  EXPECT_EQ(call(CPL_EXIT), 0);
}

// A GPRS connection made on the connections page and named in its sheet
// lands in every store as the driver reads it; the applet's close bit ends
// the settings sheet, the main program's does not.
TEST_F(AppletTest, TheConnectionsPageMakesAGprsConnectionThroughItsSheet) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"HDX is either not running", IDOK);
  std::vector<std::u16string> before, after;
  bool stayedForOtherBits = false;
  script({
      [&](HWND settings) {
        HWND list = pageItem(settings, kConnectionList);
        before = listItems(list);
        tapItem(list, 0);  // "New GPRS Connection...": the connection's sheet runs inside the tap
        after = listItems(list);
        SendMessageW(settings, GetCloseSoftwareMessage(), CLOSE_MAIN_PROGRAM, 0);
        stayedForOtherBits = IsWindow(settings) && PropSheet_GetCurrentPageHwnd(settings) != nullptr;
        SendMessageW(settings, GetCloseSoftwareMessage(), CLOSE_MAIN_PROGRAM | CLOSE_APPLET, 0);
      },
      [&](HWND connection) {
        EXPECT_EQ(GetWindowTextLengthW(pageItem(connection, kNameEdit)), 18) << "My GPRS Connection";
        SetWindowTextW(pageItem(connection, kNameEdit), u"Office");
        SetWindowTextW(pageItem(connection, kApnEdit), u"office.apn.example");
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  EXPECT_EQ(call(CPL_DBLCLK), 0);
  EXPECT_EQ(next_, 2u);
  EXPECT_EQ(before, (std::vector<std::u16string>{u"New GPRS Connection...", u"New GSM Connection..."}));
  EXPECT_EQ(after,
            (std::vector<std::u16string>{u"Office", u"New GPRS Connection...", u"New GSM Connection..."}));
  EXPECT_TRUE(stayedForOtherBits);

  // Saved when its sheet closed: the number of its index and its values.
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD entrySize = sizeof entry;
  ASSERT_EQ(RasGetEntryProperties(nullptr, u"Office", &entry, &entrySize, nullptr, nullptr), 0u);
  EXPECT_EQ(std::u16string(entry.szLocalPhoneNumber), u"GPRS0");
  std::ifstream in(hdk::objectStoreRoot() / "Windows" / "prv.dat", std::ios::binary);
  const std::vector<uint8_t> prv{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(chanmux::findEntryName(prv, 0), u"Office");
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  auto* office = dynamic_cast<GPRSConnection*>(list.FindByName(u"Office"));
  ASSERT_NE(office, nullptr);
  EXPECT_EQ(office->GetApn(), u"office.apn.example");
  EXPECT_FALSE(list.FindByName(u"My GPRS Connection"));
}

// A connection is opened by its row, whatever it is called: a translation
// may give a New item a text that a connection's name can also be.
TEST_F(AppletTest, AConnectionNamedLikeANewItemOpensAsThatConnection) {
  std::filesystem::copy_file(SHORT_ITEM_LANGUAGE_PATH,
                             hdk::objectStoreRoot() / "Windows" / "LinkpanelcfgLang.dll");
  {
    ConnectionList list;
    ASSERT_TRUE(list.Enumerate());
    Connection* office = list.Create(kGprsKind);
    ASSERT_NE(office, nullptr);
    ASSERT_TRUE(office->SetName(u"Office"));
    ASSERT_TRUE(office->Save());
  }
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"HDX is either not running", IDOK);
  std::vector<std::u16string> before, after;
  std::u16string opened;
  script({
      [&](HWND settings) {
        HWND list = pageItem(settings, kConnectionList);
        before = listItems(list);
        tapItem(list, 0);  // the connection's row
        after = listItems(list);
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        WCHAR name[32] = {};
        GetWindowTextW(pageItem(connection, kNameEdit), name, 32);
        opened = name;
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  EXPECT_EQ(call(CPL_DBLCLK), 0);
  EXPECT_EQ(before, (std::vector<std::u16string>{u"Office", u"Office", u"New GSM Connection..."}));
  EXPECT_EQ(opened, u"Office");
  EXPECT_EQ(after, before) << "no connection was made";
}

// The main program's side of the channel for the log page: its attach
// records, one more once the test adds it; each sent callback is waited for
// until the applet's listener took it or a second passed.
class AttachHistoryPeer {
 public:
  AttachHistoryPeer()
      : server_([this](IpcMessage& message) {
          const int32_t code = message.code(), sub = message.readInt(), index = message.readInt();
          message.rewind();
          if (code != ipc::kRequestAttachHistory) return ipc::kIpcOk;
          std::lock_guard<std::mutex> guard(guard_);
          if (sub == 0) {
            message.writeInt(static_cast<int32_t>(starts_.size()));
          } else if (sub == 1 && index >= 0 && index < static_cast<int32_t>(starts_.size())) {
            message.writeInt(1);
            message.writeText(starts_[static_cast<size_t>(index)].c_str());
            message.writeText(u"17.12.2026 12:00");
            message.writeText(u"5 min");
            message.writeInt(300);
            message.writeInt(1);
          } else {
            message.writeInt(0);
          }
          return ipc::kIpcOk;
        }) {}

  void add(const std::u16string& start) {
    std::lock_guard<std::mutex> guard(guard_);
    starts_.push_back(start);
  }
  int32_t send(int32_t code, std::initializer_list<int32_t> arguments = {}) {
    // Without the process's callback lock, which this process's listener
    // takes to copy the callback while the send waits.
    IpcMessage message(server_.callbackArea(), code);
    for (int32_t argument : arguments) message.writeInt(argument);
    return server_.sendCallback(message, 1000);
  }

 private:
  std::mutex guard_;
  std::vector<std::u16string> starts_{u"16.12.2026 09:00"};
  ServingThread server_;
};

constexpr int kLogPage = 3, kLogList = 8018;

// A new record while the log page shows goes in as its first row, above the
// record the page read when it opened.
TEST_F(AppletTest, ANewAttachShowsAsTheLogsFirstRow) {
  AttachHistoryPeer mainProgram;
  std::vector<std::u16string> before, after;
  script({
      [&](HWND settings) {
        ASSERT_TRUE(tapTab(settings, kLogPage));
        HWND list = pageItem(settings, kLogList);
        before = listItems(list, 1);
        mainProgram.add(u"17.12.2026 11:00");
        EXPECT_EQ(mainProgram.send(ipc::kCallbackNewAttach, {1}), ipc::kIpcOk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < 2 && std::chrono::steady_clock::now() < deadline) {
          MSG message;
          while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        after = listItems(list, 1);
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  call(CPL_DBLCLK);
  call(CPL_EXIT);
  EXPECT_EQ(before, (std::vector<std::u16string>{u"16.12.2026 09:00"}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"17.12.2026 11:00", u"16.12.2026 09:00"}));
}

// Exit stops the listener also after a double-click that was refused while
// the sheet ran: the control panel unloads the library next, which the
// listener's thread must not outlive. Until then it takes the callbacks.
TEST_F(AppletTest, ExitAfterARefusedDoubleClickStopsTheListener) {
  AttachHistoryPeer mainProgram;
  script({
      [&](HWND settings) {
        EXPECT_EQ(call(CPL_DBLCLK), 0);  // the applet's icon opened again while its sheet runs
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  EXPECT_EQ(call(CPL_DBLCLK), 0);
  EXPECT_EQ(next_, 1u) << "the second double-click opened nothing";
  EXPECT_EQ(mainProgram.send(ipc::kCallbackHistoryUpdated), ipc::kIpcOk) << "the listener runs until the exit";
  EXPECT_EQ(call(CPL_EXIT), 0);
  EXPECT_EQ(mainProgram.send(ipc::kCallbackHistoryUpdated), ipc::kIpcTimeout) << "a listener took it after the exit";
}

bool inputPanelUp() {
  SIPINFO info{};
  info.cbSize = sizeof info;
  return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON);
}

// The input panel is up while an edit of a connection page has the focus and
// goes down when the focus leaves the edits; leaving the name applies it, so
// the page's title shows it at once. A rename that took the new name but not
// its index record (the next save takes one) is not reported as refused.
TEST_F(AppletTest, TheInputPanelFollowsTheEditsAndLeavingTheNameAppliesIt) {
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  bool okShown = false, upInName = false, upInApn = false, downOnTheNextPage = true;
  std::u16string titleAfterName;
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 0);  // New GPRS Connection...
        SendMessageW(settings, GetCloseSoftwareMessage(), CLOSE_APPLET, 0);
      },
      [&](HWND connection) {
        okShown = (GetWindowLongW(connection, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0;
        HWND name = pageItem(connection, kNameEdit);
        ASSERT_TRUE(tapButton(name));
        upInName = inputPanelUp();
        SetWindowTextW(name, u"Roaming");
        hdk::files::failNth(hdk::files::FaultPoint::Write, 1);  // the new name's index record
        ASSERT_TRUE(tapButton(pageItem(connection, kApnEdit)));
        hdk::files::clearFaults();
        upInApn = inputPanelUp();
        WCHAR title[64] = {};
        GetWindowTextW(pageItem(connection, 8000), title, 64);
        titleAfterName = title;
        // A tap on the TCP/IP tab: the focus goes to that page's radio.
        HWND apnPage = PropSheet_GetCurrentPageHwnd(connection);
        ASSERT_TRUE(tapTab(connection, 1));
        EXPECT_NE(PropSheet_GetCurrentPageHwnd(connection), apnPage);
        downOnTheNextPage = inputPanelUp();
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  EXPECT_TRUE(okShown);
  EXPECT_TRUE(upInName);
  EXPECT_TRUE(upInApn);
  EXPECT_FALSE(downOnTheNextPage);
  EXPECT_EQ(titleAfterName, u"Roaming");
  for (const auto& box : boxes) EXPECT_NE(box.substr(0, 36), u"Could not change the connection name");
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  auto* roaming = dynamic_cast<GPRSConnection*>(list.FindByName(u"Roaming"));
  ASSERT_NE(roaming, nullptr);
  EXPECT_EQ(roaming->index(), 0) << "the save took the index the rename could not";
}

TEST_F(AppletTest, ARefusedNameKeepsTheOldOne) {
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 1);  // a GSM connection
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        SetWindowTextW(pageItem(connection, 8023), u"back\\slash");
        SetWindowTextW(pageItem(connection, 8029), u"5550100");
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  ASSERT_EQ(boxes.size(), 2u) << "the main program's absence, then the name";
  EXPECT_EQ(boxes[1].substr(0, 36), u"Could not change the connection name");
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->GetName(), u"My GSM Connection");
  EXPECT_EQ(static_cast<GSMConnection*>(list.GetAt(0))->GetPhoneNumber(), u"5550100") << "the rest still applied";
  EXPECT_EQ(RasValidateEntryName(nullptr, u"back"), static_cast<DWORD>(ERROR_SUCCESS)) << "no key made";
}

// The QoS page keeps each pair usable as the user picks, and what it shows
// is what the driver will ask the network for.
TEST_F(AppletTest, TheQosPageStoresConsistentPairs) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"HDX is either not running", IDOK);
  {
    ConnectionList list;
    ASSERT_NE(list.Create(kGprsKind), nullptr);
  }
  int minimumPrecedence = -1;
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 0);
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        ASSERT_TRUE(tapTab(connection, 3));
        const HWND page = PropSheet_GetCurrentPageHwnd(connection);
        auto choose = [&](int combo, int item) {
          EXPECT_TRUE(hdk::testing::chooseComboItem(GetDlgItem(page, combo), item)) << combo;
        };
        choose(8200, 1);  // minimum precedence High
        choose(8201, 3);  // requested Low: the minimum follows
        minimumPrecedence = static_cast<int>(SendDlgItemMessageW(page, 8200, CB_GETCURSEL, 0, 0));
        choose(8208, 5);
        choose(8209, 19);  // requested mean throughput best effort
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  call(CPL_DBLCLK);
  EXPECT_EQ(minimumPrecedence, 3);
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  auto* gprs = dynamic_cast<GPRSConnection*>(list.GetAt(0));
  ASSERT_NE(gprs, nullptr);
  EXPECT_EQ(gprs->GetPrecedence(), (QosPair{3, 3}));
  EXPECT_EQ(gprs->GetMeanThroughput(), (QosPair{31, 31}));
  const auto config = chanmux::parseDeviceConfig(Bytes(gprs->deviceConfig().begin() + 24, gprs->deviceConfig().end()));
  ASSERT_TRUE(config);
  EXPECT_EQ(chanmux::gprsQualityLine(*config), "AT+CGQMIN=1,3,,,,31;+CGQREQ=1,3,,,,31\r");
}

// An APN the multiplexer driver could not dial is refused on its page; the
// stored one stays.
TEST_F(AppletTest, AnApnTheDriverCannotDialIsRefused) {
  {
    ConnectionList list;
    auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
    ASSERT_NE(gprs, nullptr);
    gprs->SetApn(u"internet.example");
    ASSERT_TRUE(gprs->Save());
  }
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  std::u16string shownBack;
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 0);
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        SetWindowTextW(pageItem(connection, kApnEdit), u"int\u00e9rnet.example");
        ASSERT_TRUE(tapTab(connection, 1));  // leaving the page applies it
        ASSERT_TRUE(tapTab(connection, 0));
        WCHAR text[100] = {};
        GetWindowTextW(pageItem(connection, kApnEdit), text, 100);
        shownBack = text;
        SetWindowTextW(pageItem(connection, kApnEdit), u"say\"hi\"");
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  EXPECT_EQ(shownBack, u"internet.example");
  ASSERT_EQ(boxes.size(), 3u) << "the main program's absence, then each refused APN";
  EXPECT_EQ(boxes[1].substr(0, 38), u"The access point name may contain only");
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  EXPECT_EQ(static_cast<GPRSConnection*>(list.GetAt(0))->GetApn(), u"internet.example");
}

// The TCP/IP page: a specific address in the phone book's byte order, kept
// while the server assigns one, and shown again when switched back.
TEST_F(AppletTest, TheTcpIpPageKeepsTheSpecificAddressWhileTheServerAssignsOne) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"HDX is either not running", IDOK);
  {
    ConnectionList list;
    ASSERT_NE(list.Create(kGsmKind), nullptr);
  }
  DWORD shownAgain = 0;
  BOOL enabledWhileAssigned = TRUE;
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 0);
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        ASSERT_TRUE(tapTab(connection, 1));
        ASSERT_TRUE(tapButton(pageItem(connection, 8013)));
        SendMessageW(pageItem(connection, 8014), IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 2));
        ASSERT_TRUE(tapTab(connection, 2));  // leaving the page applies it
        ASSERT_TRUE(tapTab(connection, 1));
        ASSERT_TRUE(tapButton(pageItem(connection, 8012)));
        enabledWhileAssigned = IsWindowEnabled(pageItem(connection, 8014));
        ASSERT_TRUE(tapButton(pageItem(connection, 8013)));
        SendMessageW(pageItem(connection, 8014), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&shownAgain));
        ASSERT_TRUE(tapButton(pageItem(connection, 8012)));
        EXPECT_TRUE(tapTitleOk(connection));
      },
  });
  call(CPL_DBLCLK);
  EXPECT_FALSE(enabledWhileAssigned);
  EXPECT_EQ(shownAgain, static_cast<DWORD>(MAKEIPADDRESS(192, 168, 1, 2)));
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD entrySize = sizeof entry;
  ASSERT_EQ(RasGetEntryProperties(nullptr, u"My GSM Connection", &entry, &entrySize, nullptr, nullptr), 0u);
  EXPECT_EQ(entry.dwfOptions & RASEO_SpecificIpAddr, 0u) << "server-assigned at the end";
  EXPECT_EQ((std::vector<int>{entry.ipaddr.a, entry.ipaddr.b, entry.ipaddr.c, entry.ipaddr.d}),
            (std::vector<int>{2, 1, 168, 192}))
      << "kept, least significant byte first";
}

// A hold on a connection offers its menu; delete asks first. Without the Connection Manager there is no "Always dial".
TEST_F(AppletTest, HoldingAConnectionOffersDeleteAfterAQuestion) {
  {
    ConnectionList list;
    ASSERT_NE(list.Create(kGprsKind), nullptr);
    ASSERT_NE(list.Create(kGsmKind), nullptr);
  }
  std::vector<std::vector<hdk::PopupMenuEntry>> menus;
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    menus.push_back(request.entries);
    return 8104;  // Delete connection
  });
  std::vector<int> answers{IDNO, IDYES};
  std::vector<std::u16string> questions;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    questions.push_back(box.text);
    if ((box.type & MB_TYPEMASK) != MB_YESNO || answers.empty()) return IDOK;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }));
  std::vector<std::u16string> afterNo, afterYes;
  script({
      [&](HWND settings) {
        HWND list = pageItem(settings, kConnectionList);
        holdItem(list, 0);
        afterNo = listItems(list);
        holdItem(list, 0);
        afterYes = listItems(list);
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  call(CPL_DBLCLK);
  hdk::setPopupMenuResponder({});
  hdk::setMessageBoxResponder({});
  ASSERT_EQ(menus.size(), 2u);
  ASSERT_EQ(menus[0].size(), 1u);
  EXPECT_EQ(menus[0][0].text, u"Delete connection");
  EXPECT_EQ(questions.size(), 3u) << "the main program's absence, then the question twice";
  EXPECT_EQ(questions.back(), u"The selected connection will be permanently deleted. Continue?");
  EXPECT_EQ(afterNo, (std::vector<std::u16string>{u"My GPRS Connection", u"My GSM Connection", u"New GPRS Connection...",
                                                  u"New GSM Connection..."}));
  EXPECT_EQ(afterYes,
            (std::vector<std::u16string>{u"My GSM Connection", u"New GPRS Connection...", u"New GSM Connection..."}));
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD entrySize = sizeof entry;
  EXPECT_NE(RasGetEntryProperties(nullptr, u"My GPRS Connection", &entry, &entrySize, nullptr, nullptr), 0u);
}

// With the Connection Manager the menu offers "Always dial", checked and
// disabled for the connection that is always dialled.
TEST_F(AppletTest, WithTheConnectionManagerAConnectionIsMadeAlwaysDialled) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\ConnMgr", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  setConnMgrMode(true);
  {
    ConnectionList list;
    ASSERT_NE(list.Create(kGprsKind), nullptr);
    ASSERT_NE(list.Create(kGprsKind), nullptr);
  }
  std::vector<std::vector<hdk::PopupMenuEntry>> menus;
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    menus.push_back(request.entries);
    return menus.size() == 1 ? 8105 : 0;
  });
  script({
      [&](HWND settings) {
        HWND list = pageItem(settings, kConnectionList);
        holdItem(list, 1);
        holdItem(list, 1);
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  hdk::setMessageBoxResponder(hdk::testing::tapping([](const hdk::MessageBoxRequest&) { return IDOK; }));
  call(CPL_DBLCLK);
  hdk::setPopupMenuResponder({});
  hdk::setMessageBoxResponder({});
  setConnMgrMode(false);
  ASSERT_EQ(menus.size(), 2u);
  ASSERT_EQ(menus[0].size(), 2u);
  EXPECT_EQ(menus[0][1].text, u"Always dial");
  EXPECT_FALSE(menus[0][1].checked || menus[0][1].grayed);
  ASSERT_EQ(menus[1].size(), 2u);
  EXPECT_TRUE(menus[1][1].checked && menus[1][1].grayed);
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  EXPECT_TRUE(list.IsAlwaysDial(list.GetAt(1)->GetName()));
  EXPECT_FALSE(list.IsAlwaysDial(list.GetAt(0)->GetName()));
}

// A connection's sheet has its Edit menu and delete button; while the
// platform's Connections panel is open OK and delete wait, and Cancel
// keeps the sheet.
TEST_F(AppletTest, TheConnectionsPanelHoldsOkAndDeleteUntilItCloses) {
  WNDCLASSW panelClass{};
  panelClass.lpfnWndProc = DefWindowProcW;
  panelClass.lpszClassName = u"CPL_NCCon";
  ASSERT_TRUE(RegisterClassW(&panelClass));
  HWND panel = CreateWindowExW(0, u"CPL_NCCon", u"Connections", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(panel, nullptr);
  {
    ConnectionList list;
    ASSERT_NE(list.Create(kGprsKind), nullptr);
  }
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    const UINT buttons = box.type & MB_TYPEMASK;
    if (buttons == MB_YESNO) return IDYES;
    if (buttons != MB_RETRYCANCEL) return IDOK;
    if (boxes.size() == 2) return IDCANCEL;  // the OK
    if (boxes.size() == 5) DestroyWindow(panel);  // the second ask of the delete
    return IDRETRY;
  }));
  bool stayedAfterCancel = false;
  int deleteButton = -1;
  std::vector<hdk::PopupMenuEntry> edits;
  script({
      [&](HWND settings) {
        tapItem(pageItem(settings, kConnectionList), 0);
        EXPECT_TRUE(tapTitleOk(settings));
      },
      [&](HWND connection) {
        HWND bar = commandBarOf(connection);
        ASSERT_NE(bar, nullptr);
        deleteButton = static_cast<int>(SendMessageW(bar, TB_COMMANDTOINDEX, 8004, 0));
        edits = hdk::popupMenuEntries(CommandBar_GetMenu(bar, 0));
        EXPECT_TRUE(tapTitleOk(connection));
        stayedAfterCancel = PropSheet_GetCurrentPageHwnd(connection) != nullptr;
        EXPECT_TRUE(tapMenuBar(connection, 8004));  // Delete
      },
  });
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  EXPECT_GE(deleteButton, 0);
  EXPECT_TRUE(std::any_of(edits.begin(), edits.end(), [](const auto& e) { return e.id == 8002 && e.text == u"Paste"; }))
      << edits.size();
  EXPECT_TRUE(stayedAfterCancel);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[1], u"The control panel 'Connections' is open. Please close it and try again.");
  EXPECT_EQ(boxes[2], u"The selected connection will be permanently deleted. Continue?");
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  EXPECT_EQ(list.GetCount(), 0) << "deleted once the panel closed";
  std::ifstream in(hdk::objectStoreRoot() / "Windows" / "prv.dat", std::ios::binary);
  const std::vector<uint8_t> prv{std::istreambuf_iterator<char>(in), {}};
  EXPECT_FALSE(chanmux::findEntryName(prv, 0).has_value()) << "its record released";
  UnregisterClassW(u"CPL_NCCon", nullptr);
}

// The shell's help request opens the viewer on the applet's topic.
TEST_F(AppletTest, HelpOpensTheGprsTopic) {
  const auto viewer = hdk::objectStoreRoot() / "Windows" / "peghelp.exe";
  const auto opened = device_.path() / "help-opened";
  {
    std::ofstream script(viewer);
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part'\nmv '" << opened.string() << ".part' '"
           << opened.string() << "'\n";
  }
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  script({
      [&](HWND settings) {
        SendMessageW(settings, 0x0053, 0, 0);
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  hdk::setMessageBoxResponder(hdk::testing::tapping([](const hdk::MessageBoxRequest&) { return IDOK; }));
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  for (int i = 0; i < 3000 && !std::filesystem::exists(opened); ++i) Sleep(10);
  std::ifstream in(opened);
  std::string link;
  std::getline(in, link);
  EXPECT_EQ(link.substr(link.size() - 5), "#GPRS") << link;
}

// The main program's side of the channel for the device page: band 1 and
// class A, neither of which the page can show; every setting is accepted
// and noted as (request, value).
class DeviceSettingsPeer {
 public:
  DeviceSettingsPeer()
      : server_([this](IpcMessage& message) {
          const int32_t code = message.code(), sub = message.readInt(), value = message.readInt();
          message.rewind();
          if (code != ipc::kRequestDeviceSettings) return ipc::kIpcOk;
          switch (sub) {
            case 1:  // the band
            case 3:  // the class
              message.writeInt(1);
              break;
            case 2:
            case 4: {
              std::lock_guard<std::mutex> guard(guard_);
              sets_.emplace_back(sub, value);
              message.writeInt(1);
              break;
            }
            default:  // no connection in progress or up
              message.writeInt(0);
              break;
          }
          return ipc::kIpcOk;
        }) {}

  std::vector<std::pair<int32_t, int32_t>> sets() {
    std::lock_guard<std::mutex> guard(guard_);
    return sets_;
  }

 private:
  std::mutex guard_;
  std::vector<std::pair<int32_t, int32_t>> sets_;
  ServingThread server_;
};

constexpr int kDevicePage = 1, kEuropeBand = 8009, kAmericaBand = 8010, kClassCombo = 8007;

// Left untouched, the device page sends nothing, though it shows neither
// the modem's band nor its class.
TEST_F(AppletTest, TheDevicePageLeftUntouchedSendsNothing) {
  DeviceSettingsPeer mainProgram;
  bool noneShown = false;
  std::vector<std::pair<int32_t, int32_t>> untouched{{-1, -1}};
  script({
      [&](HWND settings) {
        ASSERT_TRUE(tapTab(settings, kDevicePage));
        const HWND page = PropSheet_GetCurrentPageHwnd(settings);
        noneShown = IsDlgButtonChecked(page, kEuropeBand) == BST_UNCHECKED &&
                    IsDlgButtonChecked(page, kAmericaBand) == BST_UNCHECKED &&
                    SendMessageW(GetDlgItem(page, kClassCombo), CB_GETCURSEL, 0, 0) == CB_ERR;
        ASSERT_TRUE(tapTab(settings, 0));  // leaving the page applies it
        untouched = mainProgram.sets();
        ASSERT_TRUE(tapTab(settings, kDevicePage));
        EXPECT_TRUE(tapTitleOk(settings));  // and so does closing the sheet on it
      },
  });
  call(CPL_DBLCLK);
  call(CPL_EXIT);
  EXPECT_TRUE(noneShown);
  EXPECT_TRUE(untouched.empty()) << untouched.size() << " settings sent on leaving the page";
  EXPECT_TRUE(mainProgram.sets().empty()) << mainProgram.sets().size() << " settings sent";
}

// A band tapped sends that band alone: the class the page cannot show is
// not sent along.
TEST_F(AppletTest, TheDevicePageSendsOnlyTheChoiceAPersonMade) {
  DeviceSettingsPeer mainProgram;
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  script({
      [&](HWND settings) {
        ASSERT_TRUE(tapTab(settings, kDevicePage));
        ASSERT_TRUE(tapButton(pageItem(settings, kAmericaBand)));
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  call(CPL_DBLCLK);
  call(CPL_EXIT);
  hdk::setMessageBoxResponder({});
  EXPECT_EQ(mainProgram.sets(), (std::vector<std::pair<int32_t, int32_t>>{{2, 5}})) << "the band 900/1900 alone";
  EXPECT_TRUE(boxes.empty());
}

// Without the main program the sheet says so and still opens.
TEST_F(AppletTest, WithoutTheMainProgramTheSheetSaysSoAndOpens) {
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  std::u16string sent;
  script({
      [&](HWND settings) {
        ASSERT_TRUE(tapTab(settings, 2));
        WCHAR text[64] = {};
        GetWindowTextW(pageItem(settings, 8050), text, 64);
        sent = text;
        ASSERT_TRUE(tapMenuBar(settings, 8090));  // Reset
        EXPECT_TRUE(tapTitleOk(settings));
      },
  });
  call(CPL_DBLCLK);
  hdk::setMessageBoxResponder({});
  EXPECT_EQ(sent, u"0 bytes");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], u"HDX is either not running or not responding.\nSome of the data will not be displayed.");
  EXPECT_EQ(boxes[1], u"Communication error.\nHDX is either not running or not responding.");
}

// Another process holds the applet's mutex: a double-click opens nothing.
TEST_F(AppletTest, ADoubleClickWhileAnotherInstanceRunsOpensNothing) {
  script({});
  HANDLE other = CreateMutexW(nullptr, TRUE, kAppletMutex);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(call(CPL_DBLCLK), 0);
  EXPECT_EQ(next_, 0u);
  CloseHandle(other);
}

// The control panel started for real with the applet: its sheet holds the
// applet's mutex until the close broadcast for the applet ends it.
TEST_F(AppletTest, TheControlPanelProgramRunsTheAppletUntilItIsClosed) {
  PROCESS_INFORMATION started{};
  WCHAR arguments[] = u"Linkpanel.cpl";
  ASSERT_TRUE(CreateProcessW(u"ctlpnl", arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"HDX is either not running", u"OK"));
  HWND sheet = nullptr;
  for (int i = 0; i < 3000 && !sheet; ++i) {
    sheet = FindWindowW(nullptr, u"GPRS/GSM");
    if (!sheet) Sleep(10);
  }
  ASSERT_NE(sheet, nullptr) << "the settings sheet did not open";
  EXPECT_TRUE(CloseRunningSoftware(CLOSE_APPLET));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 30000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(started.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(started.hProcess);
}

// Settings lists the applet with its icon before its name: the mast's blue
// and the waves' green stand at the left of the first row.
TEST_F(AppletTest, SettingsShowsTheAppletWithItsIcon) {
  PROCESS_INFORMATION started{};
  const HWND settings = hdk::testing::startSettings(started);
  ASSERT_NE(settings, nullptr);
  RECT window{};
  ASSERT_TRUE(GetWindowRect(settings, &window));
  // Below the 20-pixel heading, the first row's icon place.
  const RECT icon{window.left, window.top + 20, window.left + 24, window.top + 40};
  auto countInIcon = [&](uint32_t colour) {
    const std::vector<uint32_t> screen = hdk::testing::HandheldDriver::screen();
    int count = 0;
    for (int y = icon.top; y < icon.bottom; ++y) {
      for (int x = icon.left; x < icon.right; ++x) count += (screen[static_cast<size_t>(y * 240 + x)] & 0xFFFFFF) == colour;
    }
    return count;
  };
  EXPECT_TRUE(hdk::testing::waitInRealTime([&] { return countInIcon(0x0040A0) > 0 && countInIcon(0x008000) > 0; }));
  // Its caption's ok closes Settings, and the program ends.
  const RECT ok = hdk::titlebar::kOkButton;
  EXPECT_TRUE(hdk::testing::HandheldDriver::tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
}

}  // namespace
}  // namespace linkpanel
