#include "hdk/SoundLog.h"

#include <charconv>
#include <fstream>

#include "SoundFiles.h"
#include "hdk/Text.h"

namespace hdk::sound {
namespace {

// kind, flags, volume, length, name: tab-separated, the name escaped so that
// any text keeps to one line.
constexpr std::string_view kKinds[] = {"sound", "beep", "stop"};

std::optional<DWORD> number(std::string_view field, int base) {
  DWORD value = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  if (error != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
  return value;
}

std::string hex(DWORD value) {
  char text[9];
  auto [end, error] = std::to_chars(text, text + 8, value, 16);
  return std::string(text, end);
}

}  // namespace

std::string formatLogLine(const PlayedSound& sound) {
  return std::string(kKinds[sound.kind]) + '\t' + hex(sound.flags) + '\t' + hex(sound.volume) + '\t' +
         std::to_string(sound.lengthMs) + '\t' + escapeLine(toUtf8(sound.name));
}

std::optional<PlayedSound> parseLogLine(std::string_view line) {
  std::string_view fields[5];
  for (int i = 0; i < 5; ++i) {
    size_t tab = i < 4 ? line.find('\t') : line.size();
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(i < 4 ? tab + 1 : tab);
  }
  PlayedSound sound;
  bool known = false;
  for (int kind = 0; kind < 3; ++kind) {
    if (fields[0] == kKinds[kind]) {
      sound.kind = static_cast<PlayedSound::Kind>(kind);
      known = true;
    }
  }
  auto flags = number(fields[1], 16);
  auto volume = number(fields[2], 16);
  auto length = number(fields[3], 10);
  auto name = unescapeLine(fields[4]);
  if (!known || !flags || !volume || !length || !name) return std::nullopt;
  sound.flags = *flags;
  sound.volume = *volume;
  sound.lengthMs = *length;
  sound.name = fromUtf8(*name);
  return sound;
}

std::vector<PlayedSound> playedSounds() {
  std::vector<PlayedSound> sounds;
  std::ifstream in(playedSoundsFile());
  std::string line;
  while (std::getline(in, line)) {
    // A line another process is still writing, or a damaged one, is passed over.
    if (auto sound = parseLogLine(line)) sounds.push_back(std::move(*sound));
  }
  return sounds;
}

void clearPlayedSounds() {
  std::error_code ec;
  std::filesystem::remove(playedSoundsFile(), ec);
}

}  // namespace hdk::sound
