#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TempDevice.h"
#include "hdk/SoundLog.h"
#include "win32/errors.h"
#include "win32/sound.h"

namespace {

using hdk::sound::PlayedSound;

// A quarter of a second at 8000 bytes a second (8 kHz, mono, 8 bits).
const std::string kQuarterSecond = std::string("RIFF\xf4\x07\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00", 24) +
                                   std::string("\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 12) +
                                   std::string("data\xd0\x07\x00\x00", 8) + std::string(2000, '\x80');

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(device_.path() / "fs" / "Windows");
    std::ofstream(device_.path() / "fs" / "Windows" / "Alarm1.wav", std::ios::binary) << kQuarterSecond;
    std::ofstream(device_.path() / "fs" / "Windows" / "Broken.wav") << "not a sound";
  }
  hdk::testing::TempDevice device_;
};

TEST_F(Sound, PlayedSoundsAreLoggedWithTheVolumeInForce) {
  EXPECT_TRUE(PlaySoundW(u"Alarm1.wav", nullptr, SND_ASYNC | SND_NODEFAULT));
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x40004000), MMSYSERR_NOERROR);
  EXPECT_TRUE(PlaySoundW(u"\\windows\\ALARM1.WAV", nullptr, SND_FILENAME));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));

  const std::vector<PlayedSound> expected = {
      {PlayedSound::Sound, u"\\Windows\\Alarm1.wav", SND_ASYNC | SND_NODEFAULT, 0xFFFFFFFF, 250},
      {PlayedSound::Sound, u"\\windows\\ALARM1.WAV", SND_FILENAME, 0x40004000, 250},
      {PlayedSound::Beep, u"", MB_ICONEXCLAMATION, 0x40004000, 0},
      {PlayedSound::Stop, u"", 0, 0x40004000, 0},
  };
  EXPECT_EQ(hdk::sound::playedSounds(), expected);
  hdk::sound::clearPlayedSounds();
  EXPECT_TRUE(hdk::sound::playedSounds().empty());
}

TEST_F(Sound, MissingOrBrokenSoundFallsBackToTheDefaultBeep) {
  for (const char16_t* name : {u"Missing.wav", u"Broken.wav"}) {
    hdk::sound::clearPlayedSounds();
    EXPECT_FALSE(PlaySoundW(name, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    auto sounds = hdk::sound::playedSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].kind, PlayedSound::Beep);

    hdk::sound::clearPlayedSounds();
    EXPECT_FALSE(PlaySoundW(name, nullptr, SND_NODEFAULT));
    EXPECT_TRUE(hdk::sound::playedSounds().empty());
  }
}

TEST_F(Sound, MemoryImagesPlayFromTheCallersBytes) {
  EXPECT_TRUE(PlaySoundW(reinterpret_cast<LPCWSTR>(kQuarterSecond.data()), nullptr, SND_MEMORY | SND_ASYNC));
  auto sounds = hdk::sound::playedSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, u"<memory>");
  EXPECT_EQ(sounds[0].lengthMs, 250u);
}

TEST_F(Sound, VolumeAndLogAreSharedByTheHandheldsProcesses) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    waveOutSetVolume(nullptr, 0x12345678);
    MessageBeep(MB_ICONHAND);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x12345678u);
  auto sounds = hdk::sound::playedSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].flags, MB_ICONHAND);
  EXPECT_EQ(sounds[0].volume, 0x12345678u);
}

TEST_F(Sound, VolumeCallsCheckTheirArguments) {
  EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(8), &volume), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(8), 0), MMSYSERR_INVALHANDLE);
}

}  // namespace
