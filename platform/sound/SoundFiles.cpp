#include "SoundFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "hdk/Device.h"

namespace hdk::sound {
namespace {
// The handheld starts at full volume on both channels.
constexpr DWORD kFullVolume = 0xFFFFFFFFu;
}  // namespace

std::filesystem::path playedSoundsFile() { return deviceDirectory() / "sound" / "played.log"; }

std::filesystem::path volumeFile() { return deviceDirectory() / "sound" / "volume"; }

void appendPlayedSound(const PlayedSound& sound) {
  std::error_code ec;
  std::filesystem::create_directories(playedSoundsFile().parent_path(), ec);
  std::string line = formatLogLine(sound) + "\n";
  int fd = ::open(playedSoundsFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

DWORD currentVolume() {
  std::ifstream in(volumeFile());
  DWORD volume = kFullVolume;
  if (!(in >> std::hex >> volume)) return kFullVolume;
  return volume;
}

bool storeVolume(DWORD volume) {
  // Written aside and renamed, so a reader in another process sees the old or
  // the new value, never half of one.
  std::error_code ec;
  std::filesystem::create_directories(volumeFile().parent_path(), ec);
  auto temporary = volumeFile();
  temporary += "." + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << std::hex << volume << "\n";
    if (!out) return false;
  }
  std::filesystem::rename(temporary, volumeFile(), ec);
  return !ec;
}

}  // namespace hdk::sound
