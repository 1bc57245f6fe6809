#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "FilesFixture.h"

namespace {

using hdk::testing::ChildProcess;

class FileSharing : public FilesFixture {
 protected:
  // Starts the peer holding path open and waits until it holds it.
  std::unique_ptr<ChildProcess> holdInPeer(const std::string& path, DWORD access, DWORD share) {
    auto child = std::make_unique<ChildProcess>(
        FILES_PEER, std::vector<std::string>{path, std::to_string(access), std::to_string(share), ready().string(),
                                             release().string()});
    for (int i = 0; i < 6000 && !std::filesystem::exists(ready()); ++i) usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(ready())) << "the peer did not open the file";
    return child;
  }
  std::filesystem::path ready() const { return device_.path() / "peer-ready"; }
  std::filesystem::path release() const { return device_.path() / "peer-release"; }
  void letGo() { std::fclose(std::fopen(release().c_str(), "w")); }
};

TEST_F(FileSharing, ShareModesDecideASecondOpen) {
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  const Case cases[] = {
      {R, SR, R, SR, true},                  // readers sharing reading
      {R, 0, R, SR, false},                  // exclusive first reader
      {R, SR, W, SR, false},                 // the first does not share writing
      {R | W, SR | SW, R | W, SR | SW, true},  // Inbox.dat style
      {R | W, SR, R, SR, false},             // the second does not share the first's writing
      {R | W, SR, R, SR | SW, true},         // ... unless it does
      {0, 0, R | W, 0, true},                // an open for attributes only conflicts with nothing
  };
  ASSERT_TRUE(writeFile(u"\\Windows\\prv.dat", "records"));
  for (const auto& c : cases) {
    HANDLE first = CreateFileW(u"\\Windows\\prv.dat", c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = CreateFileW(u"\\WINDOWS\\PRV.DAT", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens)
        << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
  }
  // A refused CREATE_ALWAYS did not truncate the file.
  HANDLE holder = CreateFileW(u"\\Windows\\prv.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileW(u"\\Windows\\prv.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  CloseHandle(holder);
  EXPECT_EQ(readFile(u"\\Windows\\prv.dat"), "records");
}

TEST_F(FileSharing, ShareModesHoldAcrossProcesses) {
  auto peer = holdInPeer("\\Program Files\\HDPrefs.dat", GENERIC_READ | GENERIC_WRITE, 0);
  // The peer created it; this process may not open, replace or delete it.
  EXPECT_EQ(CreateFileW(u"\\program files\\hdprefs.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(errorOf(DeleteFileW(u"\\Program Files\\HDPrefs.dat")), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(writeFile(u"\\Temp\\new.dat", "new"));
  EXPECT_EQ(errorOf(MoveFileExW(u"\\Temp\\new.dat", u"\\Program Files\\HDPrefs.dat", MOVEFILE_REPLACE_EXISTING)),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(errorOf(CopyFileW(u"\\Temp\\new.dat", u"\\Program Files\\HDPrefs.dat", FALSE)),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  letGo();
  auto outcome = peer->wait();
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  HANDLE h = CreateFileW(u"\\Program Files\\HDPrefs.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(FileSharing, AKilledProcessNoLongerHoldsItsFiles) {
  auto peer = holdInPeer("\\Windows\\GPRSLog.log", GENERIC_WRITE, 0);
  EXPECT_EQ(CreateFileW(u"\\Windows\\GPRSLog.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  peer.reset();  // kills the peer without letting it close
  HANDLE h = CreateFileW(u"\\Windows\\GPRSLog.log", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

// Killed, and not yet collected by its parent (a program the shell started,
// killed while the shell is busy): its files are closed all the same.
TEST_F(FileSharing, AKilledProcessNotYetCollectedNoLongerHoldsItsFiles) {
  auto peer = holdInPeer("\\Program Files\\Inbox.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_EQ(kill(peer->pid(), SIGKILL), 0);
  const std::string stat = "/proc/" + std::to_string(peer->pid()) + "/stat";
  auto state = [&] {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  };
  for (int i = 0; i < 6000 && state() != 'Z'; ++i) usleep(10000);
  ASSERT_EQ(state(), 'Z');
  HANDLE h = CreateFileW(u"\\Program Files\\Inbox.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  CloseHandle(h);
}

}  // namespace
