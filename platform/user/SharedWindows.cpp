#include "SharedWindows.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hdk/Device.h"
#include "hdk/Text.h"

namespace fs = std::filesystem;

namespace hdk::user {
namespace {

constexpr uint32_t kFirstHandle = 0x00010010;
constexpr uint32_t kHandleStep = 4;
constexpr uint32_t kFirstRegisteredMessage = 0xC000;
constexpr uint32_t kLastRegisteredMessage = 0xFFFF;

fs::path userDirectory() {
  fs::path dir = deviceDirectory() / "user";
  std::error_code ec;
  fs::create_directories(dir / "windows", ec);
  return dir;
}

fs::path recordPath(uint32_t window) {
  char name[16];
  std::snprintf(name, sizeof name, "%08x", window);
  return userDirectory() / "windows" / name;
}

// A file held under an exclusive lock for the life of the object: the
// handheld's processes take turns on the counters and lists.
class LockedFile {
 public:
  explicit LockedFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  std::string readAll() {
    std::string text;
    char buffer[4096];
    ::lseek(fd_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  bool replace(const std::string& text) {
    return ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
  }
  bool append(const std::string& text) {
    ::lseek(fd_, 0, SEEK_END);
    return ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

 private:
  int fd_;
};

std::optional<WindowRecord> readRecord(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parseWindowRecord(text.str());
}

}  // namespace

bool processIsAlive(uint32_t pid) {
  if (pid == 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
  // A killed program whose parent has not yet collected it is a zombie: its
  // windows are gone with it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

namespace {

// Takes the next number of a counter file of the handheld; 0 on failure.
uint32_t takeNumber(const char* name, uint32_t first, uint32_t step) {
  LockedFile counter(userDirectory() / name);
  if (!counter.ok()) return 0;
  uint32_t next = first;
  std::string text = counter.readAll();
  if (!text.empty()) next = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
  if (next < first) next = first;
  char written[16];
  std::snprintf(written, sizeof written, "%x", next + step);
  if (!counter.replace(written)) return 0;
  return next;
}

}  // namespace

uint32_t SharedWindows::allocateHandle() { return takeNumber("next-window", kFirstHandle, kHandleStep); }

uint32_t SharedWindows::raiseZ() { return takeNumber("next-z", 1, 1); }

uint32_t SharedWindows::numberPenDown() { return takeNumber("next-pen-down", 1, 1); }

uint32_t SharedWindows::value(const char* name) {
  LockedFile file(userDirectory() / (std::string("value-") + name));
  if (!file.ok()) return 0;
  std::string text = file.readAll();
  return text.empty() ? 0 : static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

void SharedWindows::setValue(const char* name, uint32_t value) {
  LockedFile file(userDirectory() / (std::string("value-") + name));
  char written[16];
  std::snprintf(written, sizeof written, "%x", value);
  if (file.ok()) file.replace(written);
}

void SharedWindows::publish(uint32_t window, const WindowRecord& record) {
  // Written aside and renamed, so a reader never sees half a record.
  fs::path path = recordPath(window);
  fs::path temporary = path;
  temporary += ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << formatWindowRecord(record);
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
}

void SharedWindows::withdraw(uint32_t window) {
  std::error_code ec;
  fs::remove(recordPath(window), ec);
}

std::optional<WindowRecord> SharedWindows::find(uint32_t window) {
  auto record = readRecord(recordPath(window));
  if (!record || !processIsAlive(record->pid)) return std::nullopt;
  return record;
}

std::vector<std::pair<uint32_t, WindowRecord>> SharedWindows::all() {
  std::vector<std::pair<uint32_t, WindowRecord>> windows;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(userDirectory() / "windows", ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() != 8 || name.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    auto record = readRecord(entry.path());
    if (!record) continue;
    if (!processIsAlive(record->pid)) {
      // A process that ended without destroying its windows leaves records
      // behind; they go with the first look.
      fs::remove(entry.path(), ec);
      continue;
    }
    windows.emplace_back(static_cast<uint32_t>(std::stoul(name, nullptr, 16)), std::move(*record));
  }
  std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return windows;
}

uint32_t SharedWindows::registerMessage(std::u16string_view name) {
  LockedFile list(userDirectory() / "messages");
  if (!list.ok()) return 0;
  std::string names = list.readAll();
  uint32_t index = 0;
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    if (equalsNoCase(fromUtf8(std::string_view(names).substr(start, end - start)), name)) {
      return kFirstRegisteredMessage + index;
    }
    ++index;
    start = end + 1;
  }
  if (kFirstRegisteredMessage + index > kLastRegisteredMessage) return 0;
  if (!list.append(toUtf8(name) + "\n")) return 0;
  return kFirstRegisteredMessage + index;
}

}  // namespace hdk::user
