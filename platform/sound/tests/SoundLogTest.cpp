#include "hdk/SoundLog.h"

#include <gtest/gtest.h>

namespace {

using hdk::sound::PlayedSound;

TEST(SoundLog, LinesReadBackAsWritten) {
  const PlayedSound sounds[] = {
      {PlayedSound::Sound, u"\\Windows\\Ring\ttone\n\\x.wav", 0x20001, 0x80008000, 1500},
      {PlayedSound::Beep, u"", 0x30, 0xFFFFFFFF, 0},
      {PlayedSound::Stop, u"", 0, 0, 0},
  };
  for (const auto& sound : sounds) {
    std::string line = hdk::sound::formatLogLine(sound);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(hdk::sound::parseLogLine(line), sound) << line;
  }
  EXPECT_EQ(hdk::sound::formatLogLine(sounds[1]), "beep\t30\tffffffff\t0\t");
}

TEST(SoundLog, RefusesMalformedLines) {
  for (const char* line : {"", "sound", "sound\t1\t2\t3", "tone\t0\t0\t0\t", "beep\tzz\t0\t0\t", "beep\t0\t0\t-1\t",
                           "sound\t0\t0\t0\tbad\\q", "sound\t0\t0\t0\tcut\\"}) {
    EXPECT_FALSE(hdk::sound::parseLogLine(line)) << line;
  }
}

}  // namespace
