// Windows of other processes of the same handheld: each peer is a real
// process (hdk_user_peer) with one top-level window that logs what it gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempDevice.h"
#include "hdk/Text.h"
#include "hdk/HandheldScreen.h"
#include "hdk/Input.h"
#include "win32/dbt.h"
#include "win32/user.h"

extern char** environ;

namespace {

constexpr UINT kAnswer = WM_APP + 1;
constexpr UINT kSendBack = WM_APP + 2;
constexpr UINT kStartSending = WM_APP + 3;
constexpr auto kPatience = std::chrono::seconds(20);

class Peer {
 public:
  // `place`: "X Y WIDTH HEIGHT RRGGBB" for a visible, painted window.
  Peer(const std::string& className, const std::string& title, const std::filesystem::path& device,
       std::vector<std::string> place = {})
      : title_(title), log_(device / ("peer-" + title + ".log")) {
    std::string path = USER_PEER_PATH;
    std::vector<char*> argv = {path.data(), const_cast<char*>(className.c_str()), const_cast<char*>(title.c_str())};
    for (auto& p : place) argv.push_back(p.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::u16string wideClass = hdk::fromUtf8(className), wideTitle = hdk::fromUtf8(title);
    while (!(window_ = FindWindowW(wideClass.c_str(), wideTitle.c_str())) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Peer() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (pid_ && waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  HWND window() const { return window_; }
  pid_t pid() const { return pid_; }

  std::string log() const {
    std::ifstream in(log_);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }

  // Waits until the peer's log holds `line`; the whole log either way.
  std::string waitFor(const std::string& line) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string text;
    do {
      text = log();
      if (text.find(line + "\n") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return text;
  }

 private:
  std::string title_;
  std::filesystem::path log_;
  pid_t pid_ = 0;
  HWND window_ = nullptr;
};

LRESULT answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAnswer) return static_cast<LRESULT>(wParam + 1);
  return DefWindowProcW(window, message, wParam, lParam);
}

class CrossProcess : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device_;
};

TEST_F(CrossProcess, FindWindowFindsAnotherProcessAndAPostReachesIt) {
  Peer peer("PeerClass", "First", device_.path());
  ASSERT_NE(peer.window(), nullptr);
  EXPECT_TRUE(IsWindow(peer.window()));
  DWORD pid = 0;
  GetWindowThreadProcessId(peer.window(), &pid);
  EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));
  WCHAR title[16];
  EXPECT_EQ(GetWindowTextW(peer.window(), title, 16), 5);
  EXPECT_EQ(std::u16string(title), u"First");

  ASSERT_TRUE(PostMessageW(peer.window(), WM_APP + 5, 11, 22));
  std::string log = peer.waitFor("posted 32773 11");
  EXPECT_NE(log.find("posted 32773 11\n"), std::string::npos) << log;
  EXPECT_EQ(SendMessageW(peer.window(), kAnswer, 9, 0), 10);
  // A new title travels as a copy and is what every process then finds.
  ASSERT_TRUE(SetWindowTextW(peer.window(), u"Renamed"));
  EXPECT_EQ(FindWindowW(nullptr, u"renamed"), peer.window());
  EXPECT_EQ(GetWindowTextLengthW(peer.window()), 7);
}

TEST_F(CrossProcess, SendsBothWaysAtOnceDoNotDeadlock) {
  Peer peer("PeerClass", "Second", device_.path());
  ASSERT_NE(peer.window(), nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = answering;
  windowClass.lpszClassName = u"AnsweringClass";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND mine = CreateWindowExW(0, u"AnsweringClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The peer's procedure sends to our window while we wait for its answer.
  EXPECT_EQ(SendMessageW(peer.window(), kSendBack, reinterpret_cast<WPARAM>(mine), 0), 142);
  std::string log = peer.waitFor("sent back, got 42");
  EXPECT_NE(log.find("sent back, got 42\n"), std::string::npos) << log;
  // Both start a send on their own at about the same time; each answers the
  // other's while it waits.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(PostMessageW(peer.window(), kStartSending, reinterpret_cast<WPARAM>(mine), 0));
    EXPECT_EQ(SendMessageW(peer.window(), kAnswer, round, 0), round + 1);
  }
  // The peer's last sends may still come: keep answering until all 20 did.
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  size_t rounds = 0;
  while (rounds < 20 && std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    log = peer.log();
    rounds = 0;
    for (size_t at = 0; (at = log.find("sent on its own, got 61\n", at)) != std::string::npos; ++at) ++rounds;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(rounds, 20u) << log;
  DestroyWindow(mine);
  UnregisterClassW(u"AnsweringClass", nullptr);
}

TEST_F(CrossProcess, RegisteredBroadcastReachesEveryOtherProcess) {
  Peer one("PeerClass", "One", device_.path());
  Peer two("OtherPeerClass", "Two", device_.path());
  ASSERT_TRUE(one.window() && two.window());
  UINT close = RegisterWindowMessageW(u"CloseHdxSoftware");
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, close, 3, 0));
  for (const Peer* peer : {&one, &two}) {
    std::string log = peer->waitFor("CloseHdxSoftware 3 0");
    EXPECT_NE(log.find("registered " + std::to_string(close) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CloseHdxSoftware 3 0\n"), std::string::npos) << log;
  }
}

TEST_F(CrossProcess, DeviceChangeCarriesThePortNameAcross) {
  Peer peer("PeerClass", "Ports", device_.path());
  ASSERT_NE(peer.window(), nullptr);
  // The structure lives on this stack only: the platform copies it.
  struct {
    DEV_BROADCAST_PORT_W port;
    WCHAR rest[8];
  } arrival{};
  const std::u16string name = u"COM5:";
  arrival.port.dbcp_size = static_cast<DWORD>(offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + (name.size() + 1) * 2);
  arrival.port.dbcp_devicetype = DBT_DEVTYP_PORT;
  std::memcpy(arrival.port.dbcp_name, name.c_str(), (name.size() + 1) * 2);
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&arrival)));
  std::memset(&arrival, 0, sizeof arrival);  // the post must not depend on it any more
  std::string log = peer.waitFor("devicechange 32768 3 COM5:");
  EXPECT_NE(log.find("devicechange 32768 3 COM5:\n"), std::string::npos) << log;

  arrival.port.dbcp_size = static_cast<DWORD>(offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + 12);
  arrival.port.dbcp_devicetype = DBT_DEVTYP_PORT;
  std::memcpy(arrival.port.dbcp_name, u"COM9:", 12);
  EXPECT_EQ(SendMessageW(peer.window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&arrival)),
            TRUE);
  log = peer.waitFor("devicechange 32772 3 COM9:");
  EXPECT_NE(log.find("devicechange 32772 3 COM9:\n"), std::string::npos) << log;

  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, INI_INTL, 0));
  log = peer.waitFor("settingchange 1 0");
  EXPECT_NE(log.find("settingchange 1 0\n"), std::string::npos) << log;
}

TEST_F(CrossProcess, WindowOfAnEndedProcessIsGone) {
  HWND window;
  {
    Peer peer("PeerClass", "Short", device_.path());
    window = peer.window();
    ASSERT_NE(window, nullptr);
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(PostMessageW(window, WM_APP, 0, 0));
  EXPECT_EQ(SendMessageW(window, kAnswer, 1, 0), 0);
  EXPECT_EQ(FindWindowW(u"PeerClass", nullptr), nullptr);
}

TEST_F(CrossProcess, WindowOfAKilledProcessIsGoneBeforeItsParentCollectsIt) {
  Peer peer("PeerClass", "Killed", device_.path());
  ASSERT_NE(peer.window(), nullptr);
  ASSERT_EQ(kill(peer.pid(), SIGKILL), 0);
  // Not waited for: the process stays a zombie of this test meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (FindWindowW(u"PeerClass", u"Killed") != nullptr && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(FindWindowW(u"PeerClass", u"Killed"), nullptr);
  EXPECT_FALSE(IsWindow(peer.window()));
}

TEST_F(CrossProcess, PenAndCharactersReachTheProcessOwningTheWindowUnderThePen) {
  // Two processes' windows overlap; the upper one (started last) takes the
  // pen where they overlap, the lower one where it alone is.
  Peer lower("PeerClass", "Lower", device_.path(), {"0", "26", "240", "150", "FF0000"});
  ASSERT_NE(lower.window(), nullptr);
  lower.waitFor("painted");
  Peer upper("PeerClass", "Upper", device_.path(), {"40", "100", "160", "120", "0000FF"});
  ASSERT_NE(upper.window(), nullptr);
  upper.waitFor("painted");

  auto screenAt = [](int x, int y) { return hdk::HandheldScreen::compose()[static_cast<size_t>(y) * 240 + x]; };
  EXPECT_EQ(screenAt(60, 110), 0x0000FFu);  // the upper window on top where they overlap
  EXPECT_EQ(screenAt(10, 40), 0xFF0000u);

  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, POINT{60, 110}));
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, POINT{61, 112}));
  std::string log = upper.waitFor("pen up 21 12");
  EXPECT_NE(log.find("pen down 20 10\npen up 21 12\n"), std::string::npos) << log;

  // The lower window comes to the foreground by the tap, then gets the keys.
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, POINT{10, 40}));
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, POINT{10, 40}));
  log = lower.waitFor("pen up 10 14");
  EXPECT_NE(log.find("pen down 10 14\n"), std::string::npos) << log;
  EXPECT_EQ(GetForegroundWindow(), lower.window());
  EXPECT_EQ(screenAt(60, 110), 0xFF0000u);  // and now on top
  EXPECT_NE(upper.waitFor("activate 0").find("activate 0\n"), std::string::npos);
  ASSERT_TRUE(hdk::input::character(u'7'));
  log = lower.waitFor("char 55");
  EXPECT_NE(log.find("char 55\n"), std::string::npos) << log;
  EXPECT_EQ(upper.log().find("pen down 10"), std::string::npos);
  EXPECT_EQ(upper.log().find("char"), std::string::npos);

  // Dragged from the lower window's process into the upper's window: the
  // lower window holds the pen (it set the capture on pen-down), so the moves
  // and the lift reach it, in its coordinates.
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, POINT{20, 40}));
  lower.waitFor("pen down 20 14");
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Move, POINT{100, 150}));
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, POINT{100, 150}));
  log = lower.waitFor("pen up 100 124");
  EXPECT_NE(log.find("pen down 20 14\npen move 100 124\npen up 100 124\n"), std::string::npos) << log;
  EXPECT_EQ(upper.log().find("pen move"), std::string::npos);

  // Nothing under the pen, or the title bar: nobody takes it.
  EXPECT_FALSE(hdk::input::pen(hdk::input::Pen::Down, POINT{10, 300}));
  EXPECT_FALSE(hdk::input::pen(hdk::input::Pen::Down, POINT{10, 5}));
}

}  // namespace
