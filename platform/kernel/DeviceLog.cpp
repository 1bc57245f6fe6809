#include "hdk/DeviceLog.h"

#include <fcntl.h>
#include <unistd.h>

#include "hdk/Device.h"
#include "hdk/Text.h"

namespace hdk {

std::filesystem::path deviceLogFile() { return deviceDirectory() / "handheld.log"; }

void appendDeviceLog(std::string_view source, std::u16string_view text) {
  std::string line = std::string(source) + ": ";
  // One line per entry, whatever the text holds.
  for (char c : toUtf8(text)) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  int fd = ::open(deviceLogFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace hdk
