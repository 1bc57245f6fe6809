// The standalone program end to end: start it, open its pseudo-terminal, talk
// AT, switch to the multiplexer and get UA to a SABM; drive it through its
// control channel.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

using std::chrono::steady_clock;

class StandaloneProgram : public ::testing::Test {
protected:
  void SetUp() override {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::dup2(toChild[0], STDIN_FILENO);
      ::dup2(fromChild[1], STDOUT_FILENO);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      ::execl(HDK_MODEM_PROGRAM, HDK_MODEM_PROGRAM, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    control_ = toChild[1];
    replies_ = fromChild[0];
    const std::string banner = readUntil(replies_, "\n");
    ASSERT_EQ(banner.rfind("pty: ", 0), 0u) << banner;
    const std::string path = banner.substr(5, banner.size() - 6);
    terminal_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0) << path;
    termios tio{};
    ::tcgetattr(terminal_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(terminal_, TCSANOW, &tio);
  }

  void TearDown() override {
    if (control_ >= 0) {
      command("quit");
      ::close(control_);
    }
    if (pid_ > 0) {
      // Bounded: the program ends on "quit"; if it does not, it is killed.
      for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        ::usleep(20000);
      }
      if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    if (terminal_ >= 0) ::close(terminal_);
    if (replies_ >= 0) ::close(replies_);
  }

  // Reads until the text appears or ten seconds have gone by.
  static std::string readUntil(int fd, const std::string& wanted) {
    std::string seen;
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(wanted) == std::string::npos && steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(fd, buffer, sizeof(buffer));
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }

  std::string exchange(const std::string& bytes, const std::string& wanted) {
    EXPECT_EQ(::write(terminal_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return readUntil(terminal_, wanted);
  }

  std::string command(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(control_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    return readUntil(replies_, "\n");
  }

  pid_t pid_ = -1;
  int control_ = -1;
  int replies_ = -1;
  int terminal_ = -1;
};

TEST_F(StandaloneProgram, AnswersAtSwitchesToTheMultiplexerAndTakesControls) {
  EXPECT_EQ(exchange("AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
  EXPECT_EQ(exchange("ATE0;+CMUX=0\r", "OK\r\n"), "ATE0;+CMUX=0\r\r\nOK\r\n");
  const std::string ua0 = bytes({0xF9, 0x03, 0x73, 0x01, 0xD7, 0xF9});
  EXPECT_EQ(exchange(bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9}), ua0), ua0);
  // The control channel makes the firmware crash: the crash frame arrives.
  const std::string crashFrame = bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1, 0xF9});
  EXPECT_EQ(command("crash"), "ok\n");
  EXPECT_EQ(readUntil(terminal_, crashFrame), crashFrame);
  EXPECT_EQ(command("signal 7"), "error: signal <value> <value>\n");
  EXPECT_EQ(command("no-such-thing"), "error: unknown command (try help)\n");
}

}  // namespace
}  // namespace hdk::sim::testing
