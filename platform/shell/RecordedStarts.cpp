// The shell's log of built-in programs started: a file of the handheld that
// every process appends to, one start a line ("<program>\t<arguments>", both
// escaped to one line).
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <mutex>

#include "RecordedStarts.h"
#include "hdk/Device.h"
#include "hdk/Text.h"

namespace hdk::shell {
namespace {

std::filesystem::path logFile() { return deviceDirectory() / "shell-starts.log"; }

}  // namespace

bool recordStart(const RecordedStart& start) {
  std::string line = escapeLine(toUtf8(start.program)) + '\t' + escapeLine(toUtf8(start.arguments)) + '\n';
  int fd = ::open(logFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // One write per line keeps lines of different processes whole.
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return written;
}

std::vector<RecordedStart> recordedStarts() {
  std::vector<RecordedStart> starts;
  std::ifstream in(logFile());
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    auto program = unescapeLine(std::string_view(line).substr(0, tab));
    auto arguments = unescapeLine(std::string_view(line).substr(tab + 1));
    if (program && arguments) starts.push_back({fromUtf8(*program), fromUtf8(*arguments)});
  }
  return starts;
}

void clearRecordedStarts() {
  std::error_code ignored;
  std::filesystem::remove(logFile(), ignored);
}

}  // namespace hdk::shell
