#include <gtest/gtest.h>

#include <string>

#include "MainPreferencesImpl.h"
#include "Preferences.h"
#include "PreferencesFixture.h"
#include "hdk/FileFaults.h"
#include "win32/errors.h"

namespace {

using GSM::Preferences;

class CountingHandler : public Preferences {
 public:
  void eventMainPreferencesChanged() override { ++calls; }
  int calls = 0;
};

std::u16string text(const WCHAR* value) { return value != nullptr ? value : u""; }

using PreferencesFile = PreferencesTest;

TEST_F(PreferencesFile, AFreshSystemHasNoBlocksAndSavesEveryFieldAndThirteenEmptyBlocks) {
  EXPECT_TRUE(Preferences::loadFile().isOk());
  for (int id = 0; id < 13; ++id) EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::ServiceId(id)), 0u) << id;

  CountingHandler handler;
  CountingHandler copy(handler);  // a copy is not registered
  Preferences::getMainPreferences()->setRingVolume(70);
  EXPECT_TRUE(Preferences::endEdit().isOk());

  MainFields fields;
  fields.numbers[3] = 70;
  EXPECT_EQ(readPreferencesFile(), preferencesFile(fields).bytes());
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(copy.calls, 0);
}

TEST_F(PreferencesFile, ABlockAloneIsSavedWithoutTellingTheHandlers) {
  Preferences::loadFile();
  CountingHandler handler;
  const Bytes block{1, 2, 3, 4, 5};
  EXPECT_TRUE(Preferences::setPreferences(GSM::cMessages, block.data(), 5).isOk());
  EXPECT_TRUE(Preferences::endEdit().isOk());

  EXPECT_EQ(readPreferencesFile(), preferencesFile(MainFields{}, 2, {{2, block}}).bytes());
  const Bytes file = readPreferencesFile();
  const size_t at = preferencesFile(MainFields{}).offset("block2");
  EXPECT_EQ(Bytes(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 13),
            (Bytes{5, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5}));
  EXPECT_EQ(handler.calls, 0);
}

TEST_F(PreferencesFile, NothingChangedSavesNothing) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setRingVolume(main->getRingVolume());
  main->setRuntimeSetting(false);
  EXPECT_TRUE(Preferences::endEdit().isOk());
  EXPECT_FALSE(preferencesFileExists());
}

TEST_F(PreferencesFile, EveryMainPreferenceAndEveryBlockSurviveARestart) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setRingTone(u"Bells");
  main->setRingRepeat(0);
  main->setRingVolume(10);
  main->setSpeakerVolume(20);
  main->setAlertMode(2);
  main->setSilentAlertMode(1);
  main->setVibrationLevel(100);
  main->setAutoRedial(true);
  main->setRedialAttempts(99);
  main->setRedialDelay(900);
  main->setVoiceMailboxNumber(u"+491700000");
  main->setHideOwnNumber(true);
  main->setDialSetting(false);
  main->setDefaultValidityPeriod(167);
  main->setDefaultUseSameServiceCentre(true);
  main->setDefaultRequestStatusReport(true);
  main->setSendSetting(false);
  main->setMessageAlertMode(0);
  main->setMessageSound(u"Chime");
  main->setCbTicker(true);
  main->setCbTickerDirection(true);
  main->setCbDialog(true);
  main->setCbDialogForEvery(true);
  main->getServiceCentres()->add(u"Home", u"+4917100");
  main->getServiceCentres()->add(u"Away", u"+4416200");
  main->getServiceCentres()->setCurrent(2);
  main->getServiceCentres()->setInitial(false);
  Bytes blocks[13];
  for (int id = 0; id < 13; ++id) {
    blocks[id] = Bytes(static_cast<size_t>(id) * 3, static_cast<uint8_t>(0xA0 + id));
    Preferences::setPreferences(GSM::ServiceId(id), blocks[id].data(), static_cast<DWORD>(blocks[id].size()));
  }
  ASSERT_TRUE(Preferences::endEdit().isOk());

  restartLibrary();
  main = MainPreferencesImpl::get();
  EXPECT_EQ(text(main->getRingTone()), u"Bells");
  EXPECT_EQ(main->getRingRepeat(), 0);
  EXPECT_EQ(main->getRingVolume(), 10);
  EXPECT_EQ(main->getSpeakerVolume(), 20);
  EXPECT_EQ(main->getAlertMode(), 2);
  EXPECT_EQ(main->getSilentAlertMode(), 1);
  EXPECT_EQ(main->getVibrationLevel(), 100);
  EXPECT_TRUE(main->getAutoRedial());
  EXPECT_EQ(main->getRedialAttempts(), 99);
  EXPECT_EQ(main->getRedialDelay(), 900);
  EXPECT_EQ(text(main->getVoiceMailboxNumber()), u"+491700000");
  EXPECT_TRUE(main->getHideOwnNumber());
  EXPECT_FALSE(main->getDialSetting());
  EXPECT_EQ(main->getDefaultValidityPeriod(), 167);
  EXPECT_TRUE(main->getDefaultUseSameServiceCentre());
  EXPECT_TRUE(main->getDefaultRequestStatusReport());
  EXPECT_FALSE(main->getSendSetting());
  EXPECT_EQ(main->getMessageAlertMode(), 0);
  EXPECT_EQ(text(main->getMessageSound()), u"Chime");
  EXPECT_TRUE(main->getCbTicker());
  EXPECT_TRUE(main->getCbTickerDirection());
  EXPECT_TRUE(main->getCbDialog());
  EXPECT_TRUE(main->getCbDialogForEvery());
  GSM::ServiceCentreContainer* centres = main->getServiceCentres();
  ASSERT_EQ(centres->size(), 3);
  EXPECT_EQ(text(centres->get(1)->getName()), u"Away");
  EXPECT_EQ(text(centres->get(2)->getNumber()), u"+4917100");
  EXPECT_EQ(centres->getCurrent(), 2);
  EXPECT_FALSE(centres->isInitial());
  EXPECT_FALSE(main->isModified());
  for (int id = 0; id < 13; ++id) {
    ASSERT_EQ(Preferences::getSizeOfPreferences(GSM::ServiceId(id)), blocks[id].size()) << id;
    Bytes copy(blocks[id].size());
    EXPECT_TRUE(Preferences::getPreferences(GSM::ServiceId(id), copy.data()).isOk());
    EXPECT_EQ(copy, blocks[id]) << id;
  }
}

TEST_F(PreferencesFile, AVersionOneFileHasNoCellBroadcastFieldsAndIsSavedAsVersionTwo) {
  MainFields fields;
  fields.numbers[3] = 30;
  writePreferencesFile(preferencesFile(fields, 1, {{4, Bytes{9, 9}}}).bytes());
  EXPECT_TRUE(Preferences::loadFile().isOk());
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  EXPECT_EQ(main->getRingVolume(), 30);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cSimPhoneBook), 2u);
  EXPECT_FALSE(main->getCbTicker());
  EXPECT_TRUE(main->getCbTickerDirection());
  EXPECT_FALSE(main->getCbDialog());
  EXPECT_FALSE(main->getCbDialogForEvery());

  main->setRingVolume(31);
  Preferences::endEdit();
  fields.numbers[3] = 31;
  fields.cellBroadcast = {0, 1, 0, 0};
  EXPECT_EQ(readPreferencesFile(), preferencesFile(fields, 2, {{4, Bytes{9, 9}}}).bytes());
}

TEST_F(PreferencesFile, AnotherHeaderOrVersionZeroIsIgnoredWithAClearError) {
  MainFields fields;
  fields.numbers[3] = 30;
  Bytes wrongCase = preferencesFile(fields, 2, {{1, Bytes{1}}}).bytes();
  wrongCase[4] = 'h';  // first code unit of the header
  Bytes versionZero = preferencesFile(fields, 0, {{1, Bytes{1}}}).bytes();
  for (const Bytes& file : {wrongCase, versionZero}) {
    writePreferencesFile(file);
    GSM::Preferences::unload();
    const GSM::Result result = Preferences::loadFile();
    EXPECT_EQ(result.errorCode(), 4265u);
    EXPECT_EQ(MainPreferencesImpl::get()->getRingVolume(), 50);
    EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cPhone), 0u);
    EXPECT_EQ(MainPreferencesImpl::get()->getServiceCentres()->size(), 1);
  }
}

TEST_F(PreferencesFile, ABlockWhoseCheckFailsIsDroppedAndTheNextOnesAreRead) {
  FileImage image;
  image.text(u"HalcyonDeckPreferences").number(2);
  MainFields{}.writeTo(image);
  image.block(Bytes{1, 1});                   // 0
  image.number(3).number(0x12345678);         // 1: check does not match, no bytes follow
  image.block(Bytes{2, 2, 2});                // 2
  image.number(0x7FFFFFFF).number(0x80000000);  // 3: checks out, but no file holds it
  writePreferencesFile(image.bytes());

  EXPECT_EQ(Preferences::loadFile().errorCode(), 4265u);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cLauncher), 2u);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cPhone), 0u);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cMessages), 3u);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cPhoneBook), 0u);
}

TEST_F(PreferencesFile, AFileCutAtAnyByteKeepsWhatCameBeforeTheCut) {
  MainFields fields;
  fields.texts[1] = u"Bells";
  fields.numbers[3] = 10;
  fields.texts[20] = u"Chime";
  fields.numbers[22] = 1;
  fields.centres = {{u"SIM +4917", u"+4917"}, {u"Home", u"+4930"}};
  fields.cellBroadcast = {1, 1, 1, 1};
  const FileImage image = preferencesFile(fields, 2, {{0, Bytes{7, 7, 7}}, {12, Bytes{8}}});
  const Bytes& whole = image.bytes();

  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    writePreferencesFile(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    GSM::Preferences::unload();
    EXPECT_EQ(Preferences::loadFile().errorCode(), 4265u);
    MainPreferencesImpl* main = MainPreferencesImpl::get();
    const auto reached = [&](const std::string& next) { return cut >= image.offset(next); };
    EXPECT_EQ(text(main->getRingTone()), reached("field2") ? u"Bells" : u"HDXPhone");
    EXPECT_EQ(main->getRingVolume(), reached("field4") ? 10 : 50);
    EXPECT_EQ(text(main->getMessageSound()), reached("field21") ? u"Chime" : u"Alarm2");
    GSM::ServiceCentreContainer* centres = main->getServiceCentres();
    const int centresRead = reached("cellBroadcast") ? 2 : reached("centre1") ? 1 : 0;
    EXPECT_EQ(centres->size(), centresRead == 0 ? 1 : centresRead);
    EXPECT_EQ(centres->getCurrent(), centresRead == 2 ? 1 : 0);
    EXPECT_EQ(main->getCbDialogForEvery(), reached("blocks"));
    EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cLauncher), reached("block1") ? 3u : 0u);
    EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cService12), 0u);
  }
}

TEST_F(PreferencesFile, AnInterruptedSaveLeavesTheOldFileAndIsRetriedByTheNextEdit) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setRingVolume(11);
  ASSERT_TRUE(Preferences::endEdit().isOk());
  const Bytes before = readPreferencesFile();
  MainFields changed;
  changed.numbers[3] = 22;
  const Bytes after = preferencesFile(changed, 2, {{5, Bytes{5}}}).bytes();

  bool saved = false;
  int failures = 0;
  for (int n = 1; !saved && n < 200; ++n) {
    SCOPED_TRACE(n);
    hdk::files::failNth(hdk::files::FaultPoint::Any, n);
    main->setRingVolume(22);
    const Bytes block{5};
    Preferences::setPreferences(GSM::cCallBarring, block.data(), 1);
    const GSM::Result result = Preferences::endEdit();
    hdk::files::clearFaults();
    saved = result.isOk();
    if (!saved) {
      ++failures;
      EXPECT_EQ(result.functionCode(), 4130);
      EXPECT_EQ(result.errorCode(), static_cast<DWORD>(ERROR_WRITE_FAULT));
      EXPECT_EQ(readPreferencesFile(), before);
      EXPECT_TRUE(main->isModified());
    }
  }
  ASSERT_TRUE(saved);
  EXPECT_GT(failures, 60);  // every write of the file, its flush and its rename
  EXPECT_EQ(readPreferencesFile(), after);

  // The same with a full disk, and then the retry once there is room.
  main->setRingVolume(11);
  hdk::files::setDiskFull(true);
  EXPECT_EQ(Preferences::endEdit().errorCode(), static_cast<DWORD>(ERROR_DISK_FULL));
  hdk::files::setDiskFull(false);
  EXPECT_EQ(readPreferencesFile(), after);
  EXPECT_TRUE(Preferences::endEdit().isOk());
  changed.numbers[3] = 11;
  EXPECT_EQ(readPreferencesFile(), preferencesFile(changed, 2, {{5, Bytes{5}}}).bytes());
}

TEST_F(PreferencesFile, AServiceIdOutsideTheTableReachesNoBlock) {
  Preferences::loadFile();
  const Bytes block{1, 2};
  const GSM::Result set = Preferences::setPreferences(GSM::cNoService, block.data(), 2);
  EXPECT_EQ(set.functionCode(), 4130);
  EXPECT_EQ(set.errorCode(), 4219u);
  EXPECT_EQ(Preferences::setPreferences(GSM::ServiceId(-1), block.data(), 2).errorCode(), 4219u);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cNoService), 0u);
  Bytes copy{0, 0};
  EXPECT_FALSE(Preferences::getPreferences(GSM::cNoService, copy.data()).isOk());
  EXPECT_EQ(copy, (Bytes{0, 0}));
}

TEST_F(PreferencesFile, SetPreferencesReplacesTheBlockAndReportsTheSaveFunction) {
  const Bytes first{1, 2, 3}, second{4};
  Preferences::setPreferences(GSM::cPhone, first.data(), 3);
  const GSM::Result result = Preferences::setPreferences(GSM::cPhone, second.data(), 1);
  EXPECT_TRUE(result.isOk());
  EXPECT_EQ(result.functionCode(), 4130);
  Bytes copy{0};
  Preferences::getPreferences(GSM::cPhone, copy.data());
  EXPECT_EQ(copy, second);
  EXPECT_EQ(Preferences::getSizeOfPreferences(GSM::cPhone), 1u);
}

}  // namespace
