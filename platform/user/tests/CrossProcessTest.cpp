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
#include "win32/dbt.h"
#include "win32/user.h"

extern char** environ;

namespace {

constexpr UINT kAnswer = WM_APP + 1;
constexpr UINT kSendBack = WM_APP + 2;
constexpr auto kPatience = std::chrono::seconds(20);

class Peer {
 public:
  Peer(const std::string& className, const std::string& title, const std::filesystem::path& device)
      : title_(title), log_(device / ("peer-" + title + ".log")) {
    std::string path = USER_PEER_PATH;
    char* argv[] = {path.data(), const_cast<char*>(className.c_str()), const_cast<char*>(title.c_str()), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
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

  // Waits until the peer's log holds `line`; the whole log either way.
  std::string waitFor(const std::string& line) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string text;
    do {
      std::ifstream in(log_);
      std::stringstream contents;
      contents << in.rdbuf();
      text = contents.str();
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

}  // namespace
