#include "JacketHostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace hdk::testing {
namespace {
// Generous: the host starts its device manager on a loaded machine.
constexpr auto kAnswerBound = std::chrono::seconds(30);
}  // namespace

JacketHostProcess::JacketHostProcess(const std::string& hostProgram, const std::string& hostutilLibrary) {
  signal(SIGPIPE, SIG_IGN);  // a host that died answers with an error, not the signal
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execl(hostProgram.c_str(), hostProgram.c_str(), hostutilLibrary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toHost_ = in[1];
  fromHost_ = out[0];
  ready_ = pid_ > 0 && readLine() == "ready";
}

JacketHostProcess::~JacketHostProcess() {
  if (toHost_ >= 0) close(toHost_);  // the host ends when its input closes
  if (pid_ > 0) {
    auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      usleep(5000);
    }
  }
  if (fromHost_ >= 0) close(fromHost_);
}

bool JacketHostProcess::command(const std::string& line) {
  std::string sent = line + "\n";
  if (toHost_ < 0 || write(toHost_, sent.data(), sent.size()) != ssize_t(sent.size())) return false;
  return readLine() == "ok";
}

std::string JacketHostProcess::readLine() {
  auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
  for (;;) {
    auto end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fromHost_ < 0) return {};
    pollfd p{fromHost_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) return {};
    char chunk[256];
    ssize_t n = read(fromHost_, chunk, sizeof chunk);
    if (n <= 0) return {};
    buffered_.append(chunk, size_t(n));
  }
}

}  // namespace hdk::testing
