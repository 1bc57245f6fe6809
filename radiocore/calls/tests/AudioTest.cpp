// Speaker volume, mute, DTMF, the vibrator and the voice-mailbox number: the
// lines on the wire and what follows from the modem's answer.
#include <functional>

#include "AtCommandsCCVM.h"
#include "AtCommandsVibrate.h"
#include "CallBench.h"
#include "CallCodes.h"
#include "MainPreferencesImpl.h"
#include "SoundThread.h"
#include "hdk/SoundLog.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/sound.h"

namespace {

const char* const kOk = "\r\nOK\r\n";

class Audio : public CallBench {};

TEST_F(Audio, TheVolumeIsSentUnclampedAndStoredOnSuccess) {
  port.answer("AT+CLVL=250", kOk);
  EXPECT_TRUE(GSM::Phone::setSpeakerVolume(250).isOk());
  run();
  EXPECT_EQ(lines(), "AT+CLVL=250|");
  EXPECT_EQ(GSM::Phone::getSpeakerVolume(), 250);
  EXPECT_TRUE(events.saw("volume"));

  port.answer("AT+CLVL=40", "\r\nERROR\r\n");
  events.seen.clear();
  GSM::Phone::setSpeakerVolume(40);
  run();
  EXPECT_EQ(GSM::Phone::getSpeakerVolume(), 250);
  EXPECT_TRUE(events.seen.empty());
  MainPreferencesImpl::get()->setSpeakerVolume(60);
}

TEST_F(Audio, MuteFollowsTheModemsAnswer) {
  port.answer("AT+CMUT=1", kOk);
  GSM::Phone::setMute(true);
  run();
  EXPECT_EQ(lines(), "AT+CMUT=1|");
  EXPECT_TRUE(GSM::Phone::isMuted());
  EXPECT_TRUE(events.saw("mute"));
  port.answer("AT+CMUT=0", "\r\n+CME ERROR: 3\r\n");
  GSM::Phone::setMute(false);
  run();
  EXPECT_TRUE(GSM::Phone::isMuted());
}

TEST_F(Audio, DtmfNeedsAnActiveCall) {
  const GSM::Result refused = GSM::Phone::dtmf(u'5');
  EXPECT_EQ(refused.functionCode(), CallCodes::kCannotGenerateDtmf);
  EXPECT_EQ(refused.errorCode(), CallCodes::kOperationNotAllowed);
  enter(CallEntry::cActive, u"01");
  port.answer("AT+VTS=\"5\"", kOk);
  port.answer("AT+VTS=\"#\"", kOk);
  port.answer("AT+VTS=\"1\"", kOk);
  GSM::Phone::dtmf(u'5');
  GSM::Phone::dtmf(u'#');
  GSM::Phone::dtmf(0x0131);  // a wide character goes as its low byte
  run();
  EXPECT_EQ(lines(), "AT+VTS=\"5\"|AT+VTS=\"#\"|AT+VTS=\"1\"|");
}

TEST_F(Audio, VibratorLines) {
  struct Case {
    int value;
    bool once;
    const char* line;
  };
  const Case cases[] = {
      {50, false, "AT_QVDC=50,0;_QIVC=1|"},
      {5, true, "AT_QVDC=10,1;_QIVC=1|"},
      {95, false, "AT_QVDC=90,0;_QIVC=1|"},
      {0, false, "AT_QIVC=0|"},
      {-(100 * 90 + 10), false, "AT_QVDC=10;_QIVC=1,0;_QVDC=90|"},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    port.answer(line.substr(0, line.size() - 1), kOk);
    Command::submit(new AtCommands::Vibrate(c.value, c.once));
    run();
    EXPECT_EQ(lines(), c.line);
  }
  // The levels of the public operation are clamped before they are coded.
  port.answer("AT_QVDC=10;_QIVC=1,0;_QVDC=90", kOk);
  GSM::Phone::vibrate(5, 95);
  run();
  EXPECT_EQ(lines(), "AT_QVDC=10;_QIVC=1,0;_QVDC=90|");
}

TEST_F(Audio, TheFirstNonEmptyMailboxNumberIsStored) {
  MainPreferencesImpl::get()->setVoiceMailboxNumber(u"");
  port.answer("AT+CCVM?", "\r\n+CCVM: 0,\"\"\r\n+CCVM: 1,\"+49171333\"\r\n+CCVM: 2,\"0999\"\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::CCVM());
  run();
  EXPECT_EQ(std::u16string(MainPreferencesImpl::get()->getVoiceMailboxNumber()), u"+49171333");

  port.answer("AT+CCVM?", "\r\nERROR\r\n");
  Command::submit(new AtCommands::CCVM());
  run();
  EXPECT_EQ(std::u16string(MainPreferencesImpl::get()->getVoiceMailboxNumber()), u"+49171333");
  MainPreferencesImpl::get()->setVoiceMailboxNumber(u"");
}

TEST_F(Audio, ARingingCallDrivesTheVibratorAsTheAlertSaysAndStopsIt) {
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  preferences->setAlertMode(2);
  preferences->setVibrationLevel(5);
  preferences->setRingRepeat(0);
  port.answer("AT_QVDC=10,1;_QIVC=1", kOk);
  port.answer("AT_QIVC=0", kOk);
  port.answer("ATA", kOk);
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  GSM::Phone::activate(1);
  run();
  EXPECT_EQ(lines(), "AT_QVDC=10,1;_QIVC=1|ATA|AT_QIVC=0|");
  // Without a repeating tone only the first ring alerts.
  int rings = 0;
  for (const std::string& e : events.seen) rings += e.rfind("ring", 0) == 0 ? 1 : 0;
  EXPECT_EQ(rings, 1);
  preferences->setAlertMode(1);
  preferences->setVibrationLevel(50);
}

}  // namespace

namespace {

// A short RIFF WAVE file: 8-bit mono PCM at 8000 Hz, 0.1 s of silence.
void writeWave(const char16_t* path) {
  std::vector<unsigned char> bytes;
  auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  auto number = [&](uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const uint32_t samples = 800;
  text("RIFF");
  number(36 + samples, 4);
  text("WAVE");
  text("fmt ");
  number(16, 4);
  number(1, 2);
  number(1, 2);
  number(8000, 4);
  number(8000, 4);
  number(1, 2);
  number(8, 2);
  text("data");
  number(samples, 4);
  bytes.insert(bytes.end(), samples, 0x80);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

TEST_F(Audio, TheRingTonePlaysAtTheRingVolumeUntilTheCallIsAnswered) {
  writeWave(u"\\ring.wav");
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  preferences->setRingTone(u"\\ring");
  preferences->setRingVolume(50);
  hdk::sound::clearPlayedSounds();
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  bool played = false;
  for (int i = 0; i < 200 && !played; ++i) {
    for (const hdk::sound::PlayedSound& sound : hdk::sound::playedSounds()) {
      played = played || (sound.kind == hdk::sound::PlayedSound::Sound && sound.name == u"\\ring.wav" &&
                          sound.volume == (32767u | 32767u << 16));
    }
    if (!played) Sleep(50);
  }
  EXPECT_TRUE(played);
  port.answer("ATA", kOk);
  port.answer("AT_QIVC=0", kOk);
  GSM::Phone::activate(1);
  run();
  // Answering stops the tone: the ring player and its thread are gone.
  EXPECT_EQ(PhoneImpl::instance().getRingPlayer(), nullptr);
  preferences->setRingTone(u"");
  preferences->setRingVolume(60);
}

size_t playedCount() {
  size_t count = 0;
  for (const hdk::sound::PlayedSound& sound : hdk::sound::playedSounds()) {
    count += sound.kind == hdk::sound::PlayedSound::Sound ? 1 : 0;
  }
  return count;
}

bool soonEnough(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    Sleep(25);
  }
  return done();
}

// The phone publishes, on its own thread, that no call rings any more; the
// sound's thread, between two rounds of a repeating tone, sees it and ends by
// itself without being stopped.
TEST_F(Audio, ARepeatingToneEndsByItselfOnceNoCallRings) {
  writeWave(u"\\ring.wav");
  hdk::sound::clearPlayedSounds();
  SoundThread sound;
  SoundThread::Settings settings;
  settings.fileName = u"\\ring.wav";
  settings.repeat = true;
  settings.pauseMs = 5;
  SoundThread::setRinging(true);
  ASSERT_TRUE(sound.start(settings));
  ASSERT_TRUE(soonEnough([] { return playedCount() >= 2; })) << "the tone repeats while a call rings";
  SoundThread::setRinging(false);
  EXPECT_TRUE(soonEnough([&] { return !sound.isPlaying(); }));
  sound.stop();
}

// A ring tone that cannot be played, whether missing or named longer than any
// path, still alerts: by the vibrator where the silent alert asks for it.
TEST_F(Audio, ARingToneThatCannotBePlayedFallsBackToTheVibrator) {
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  preferences->setSilentAlertMode(2);
  preferences->setVibrationLevel(5);
  const int repeat = preferences->getRingRepeat();
  preferences->setRingRepeat(0);
  for (const std::u16string& tone : {std::u16string(u"\\missing"), u"\\" + std::u16string(300, u'r')}) {
    SCOPED_TRACE(tone.size());
    preferences->setRingTone(tone.c_str());
    hdk::sound::clearPlayedSounds();
    port.answer("AT_QVDC=10,1;_QIVC=1", kOk);
    PhoneImpl::instance().ringIndication(u"0301", 1, false);
    // The sound's thread finds it cannot play the tone and queues the vibrator.
    std::string sent;
    for (int i = 0; i < 400 && sent.empty(); ++i) {
      run();
      sent = lines();
      if (sent.empty()) Sleep(25);
    }
    EXPECT_EQ(sent, "AT_QVDC=10,1;_QIVC=1|");
    for (const hdk::sound::PlayedSound& sound : hdk::sound::playedSounds()) {
      EXPECT_NE(sound.kind, hdk::sound::PlayedSound::Sound);
    }
    port.answer("ATA", kOk);
    port.answer("AT_QIVC=0", kOk);
    GSM::Phone::activate(1);
    run();
    lines();
    resetCalls();
  }
  preferences->setRingTone(u"");
  preferences->setSilentAlertMode(0);
  preferences->setVibrationLevel(50);
  preferences->setRingRepeat(repeat);
}

}  // namespace
