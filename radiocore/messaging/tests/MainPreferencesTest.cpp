#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainPreferencesImpl.h"
#include "Preferences.h"
#include "PreferencesFixture.h"
#include "hdk/HandheldSettings.h"

namespace {

using GSM::Preferences;

std::u16string text(const WCHAR* value) { return value != nullptr ? value : u""; }

std::vector<std::u16string> names(GSM::ServiceCentreContainer* centres) {
  std::vector<std::u16string> result;
  for (int i = 0; i < centres->size(); ++i) result.push_back(text(centres->get(i)->getName()));
  return result;
}

using MainPreferences = PreferencesTest;

TEST_F(MainPreferences, DefaultsOfAFreshSystem) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  EXPECT_EQ(text(main->getRingTone()), u"HDXPhone");
  EXPECT_EQ(main->getRingRepeat(), 1);
  EXPECT_EQ(main->getRingVolume(), 50);
  EXPECT_EQ(main->getSpeakerVolume(), 60);
  EXPECT_EQ(main->getAlertMode(), 1);
  EXPECT_EQ(main->getSilentAlertMode(), 0);
  EXPECT_EQ(main->getVibrationLevel(), 50);
  EXPECT_FALSE(main->getAutoRedial());
  EXPECT_EQ(main->getRedialAttempts(), 5);
  EXPECT_EQ(main->getRedialDelay(), 120);
  EXPECT_EQ(main->getVoiceMailboxNumber(), nullptr);
  EXPECT_FALSE(main->getHideOwnNumber());
  EXPECT_TRUE(main->getDialSetting());
  EXPECT_EQ(main->getDefaultValidityPeriod(), 255);
  EXPECT_FALSE(main->getDefaultUseSameServiceCentre());
  EXPECT_FALSE(main->getDefaultRequestStatusReport());
  EXPECT_TRUE(main->getSendSetting());
  EXPECT_EQ(main->getMessageAlertMode(), 1);
  EXPECT_EQ(text(main->getMessageSound()), u"Alarm2");
  EXPECT_TRUE(main->getRuntimeSetting());
  EXPECT_FALSE(main->getCbTicker() || main->getCbTickerDirection() || main->getCbDialog() ||
               main->getCbDialogForEvery());
  GSM::ServiceCentreContainer* centres = main->getServiceCentres();
  EXPECT_EQ(names(centres), std::vector<std::u16string>{u"SIM Loading..."});
  EXPECT_EQ(centres->get(0)->getNumber(), nullptr);
  EXPECT_EQ(centres->getCurrent(), 0);
  EXPECT_TRUE(centres->isInitial());
  EXPECT_EQ(main->getSimServiceCentreState(), 0);
  EXPECT_FALSE(main->isModified());
}

TEST_F(MainPreferences, NumbersOutsideTheirRangeLoadAsTheDefault) {
  struct Case {
    int position;
    uint32_t stored;
    int (*field)(MainPreferencesImpl*);
    int expected;
  };
  const Case cases[] = {
      {2, 1, [](MainPreferencesImpl* m) { return m->getRingRepeat(); }, 1},
      {2, 2, [](MainPreferencesImpl* m) { return m->getRingRepeat(); }, 1},
      {2, 0, [](MainPreferencesImpl* m) { return m->getRingRepeat(); }, 0},
      {3, 101, [](MainPreferencesImpl* m) { return m->getRingVolume(); }, 50},
      {3, 0, [](MainPreferencesImpl* m) { return m->getRingVolume(); }, 0},
      {4, 0xFFFFFFFF, [](MainPreferencesImpl* m) { return m->getSpeakerVolume(); }, 60},
      {4, 100, [](MainPreferencesImpl* m) { return m->getSpeakerVolume(); }, 100},
      {5, 3, [](MainPreferencesImpl* m) { return m->getAlertMode(); }, 1},
      {6, 2, [](MainPreferencesImpl* m) { return m->getSilentAlertMode(); }, 2},
      {6, 3, [](MainPreferencesImpl* m) { return m->getSilentAlertMode(); }, 0},
      {7, 100, [](MainPreferencesImpl* m) { return m->getVibrationLevel(); }, 100},
      {7, 101, [](MainPreferencesImpl* m) { return m->getVibrationLevel(); }, 50},
      {8, 2, [](MainPreferencesImpl* m) { return int(m->getAutoRedial()); }, 0},
      {9, 99, [](MainPreferencesImpl* m) { return m->getRedialAttempts(); }, 99},
      {9, 100, [](MainPreferencesImpl* m) { return m->getRedialAttempts(); }, 5},
      {10, 900, [](MainPreferencesImpl* m) { return m->getRedialDelay(); }, 900},
      {10, 901, [](MainPreferencesImpl* m) { return m->getRedialDelay(); }, 120},
      {12, 7, [](MainPreferencesImpl* m) { return int(m->getHideOwnNumber()); }, 0},
      {13, 2, [](MainPreferencesImpl* m) { return int(m->getDialSetting()); }, 1},
      {13, 0, [](MainPreferencesImpl* m) { return int(m->getDialSetting()); }, 0},
      {14, 256, [](MainPreferencesImpl* m) { return m->getDefaultValidityPeriod(); }, 255},
      {14, 0, [](MainPreferencesImpl* m) { return m->getDefaultValidityPeriod(); }, 0},
      {15, 5, [](MainPreferencesImpl* m) { return int(m->getDefaultUseSameServiceCentre()); }, 0},
      {16, 1, [](MainPreferencesImpl* m) { return int(m->getDefaultRequestStatusReport()); }, 1},
      {17, 9, [](MainPreferencesImpl* m) { return int(m->getSendSetting()); }, 1},
      {18, 2, [](MainPreferencesImpl* m) { return m->getMessageAlertMode(); }, 2},
      {18, 3, [](MainPreferencesImpl* m) { return m->getMessageAlertMode(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " stored " << c.stored);
    MainFields fields;
    fields.numbers[c.position] = c.stored;
    writePreferencesFile(preferencesFile(fields).bytes());
    Preferences::unload();
    EXPECT_TRUE(Preferences::loadFile().isOk());
    EXPECT_EQ(c.field(MainPreferencesImpl::get()), c.expected);
  }
}

TEST_F(MainPreferences, EmptySoundsLoadAsTheAlarms) {
  MainFields fields;
  fields.texts[1] = u"";
  fields.texts[20] = u"";
  fields.cellBroadcast = {2, 2, 2, 1};
  writePreferencesFile(preferencesFile(fields).bytes());
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  EXPECT_EQ(text(main->getRingTone()), u"Alarm1");
  EXPECT_EQ(text(main->getMessageSound()), u"Alarm2");
  EXPECT_FALSE(main->getCbTicker());
  EXPECT_TRUE(main->getCbTickerDirection());
  EXPECT_FALSE(main->getCbDialog());
  EXPECT_TRUE(main->getCbDialogForEvery());
}

TEST_F(MainPreferences, TextsCutByANulLoadAsTheySaveAgain) {
  using namespace std::string_literals;
  struct Case {
    std::u16string stored;
    const char16_t* loaded;
  } cases[] = {{u"\0"s, u"Alarm1"}, {u"\0tone"s, u"Alarm1"}, {u"Bells\0x"s, u"Bells"}};
  for (const Case& c : cases) {
    MainFields fields;
    fields.texts[1] = c.stored;
    writePreferencesFile(preferencesFile(fields).bytes());
    restartLibrary();
    EXPECT_EQ(text(MainPreferencesImpl::get()->getRingTone()), c.loaded);
    ASSERT_TRUE(Preferences::saveFile().isOk());
    restartLibrary();
    EXPECT_EQ(text(MainPreferencesImpl::get()->getRingTone()), c.loaded) << "loading what was saved";
  }
}

TEST_F(MainPreferences, SettersMarkAChangeOnlyWhenTheValueDiffers) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setRingTone(u"HDXPhone");
  main->setVoiceMailboxNumber(u"");
  main->setCbTicker(false);
  main->setSpeakerVolume(60);
  EXPECT_TRUE(main->setRuntimeSetting(false).isOk());
  EXPECT_FALSE(main->isModified());
  main->setRingTone(u"hdxphone");
  EXPECT_TRUE(main->isModified());
  // Stored as given, without a range check.
  main->setRingVolume(250);
  EXPECT_EQ(main->getRingVolume(), 250);
}

TEST_F(MainPreferences, CentresAreKeptInNameOrderAfterTheSimEntry) {
  Preferences::loadFile();
  GSM::ServiceCentreContainer* centres = Preferences::getMainPreferences()->getServiceCentres();
  centres->add(u"beta", u"2");
  centres->add(u"Alpha", u"1");
  EXPECT_EQ(names(centres), (std::vector<std::u16string>{u"SIM Loading...", u"Alpha", u"beta"}));
  centres->add(u"Gamma", u"3");
  centres->add(u"ALPHA", u"4");
  EXPECT_EQ(names(centres),
            (std::vector<std::u16string>{u"SIM Loading...", u"Alpha", u"ALPHA", u"beta", u"Gamma"}));

  centres->setCurrent(3);  // beta
  centres->add(u"Aardvark", u"5");
  EXPECT_EQ(centres->getCurrent(), 4);
  EXPECT_EQ(text(centres->get(4)->getName()), u"beta");
  centres->remove(1);
  EXPECT_EQ(centres->getCurrent(), 3);
  centres->remove(3);
  EXPECT_EQ(centres->getCurrent(), 0);
  centres->remove(0);
  centres->remove(99);
  EXPECT_EQ(names(centres), (std::vector<std::u16string>{u"SIM Loading...", u"Alpha", u"ALPHA", u"Gamma"}));
  centres->setCurrent(4);
  EXPECT_EQ(centres->getCurrent(), 0);
  EXPECT_EQ(centres->get(4), nullptr);
  centres->removeAll();
  EXPECT_EQ(centres->size(), 1);
}

TEST_F(MainPreferences, LongNamesAndNumbersAreCut) {
  Preferences::loadFile();
  GSM::ServiceCentreContainer* centres = Preferences::getMainPreferences()->getServiceCentres();
  centres->add(std::u16string(45, u'n').c_str(), std::u16string(25, u'1').c_str());
  EXPECT_EQ(text(centres->get(1)->getName()), std::u16string(39, u'n'));
  EXPECT_EQ(text(centres->get(1)->getNumber()), std::u16string(19, u'1'));
}

TEST_F(MainPreferences, TheSimsAnswerNamesEntryZero) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setSimServiceCentre(u"+491710760000");
  EXPECT_EQ(main->getSimServiceCentreState(), 1);
  EXPECT_EQ(text(main->getServiceCentres()->get(0)->getName()), u"SIM +491710760000");
  EXPECT_EQ(text(main->getServiceCentres()->get(0)->getNumber()), u"+491710760000");
  EXPECT_TRUE(preferencesFileExists());  // the answer is saved at once

  main->setSimServiceCentre(u"");
  EXPECT_EQ(main->getSimServiceCentreState(), 3);
  EXPECT_EQ(text(main->getServiceCentres()->get(0)->getName()), u"SIM ");
  EXPECT_EQ(main->getServiceCentres()->get(0)->getNumber(), nullptr);

  main->setSimServiceCentreState(MainPreferencesImpl::cSimCentreQueryFailed);
  main->updateSimServiceCentre();
  EXPECT_EQ(text(main->getServiceCentres()->get(0)->getName()), u"SIM Loading...");
}

TEST_F(MainPreferences, ANewSimCentreSelectsItAndTheSameOneKeepsTheUsersChoice) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->setSimServiceCentre(u"+111");
  main->getServiceCentres()->add(u"Home", u"+222");
  main->getServiceCentres()->setCurrent(1);
  ASSERT_TRUE(Preferences::endEdit().isOk());

  restartLibrary();
  main = MainPreferencesImpl::get();
  EXPECT_EQ(main->getServiceCentres()->getCurrent(), 1);
  main->setSimServiceCentre(u"+111");
  EXPECT_EQ(main->getServiceCentres()->getCurrent(), 1);
  main->setSimServiceCentre(u"+333");
  EXPECT_EQ(main->getServiceCentres()->getCurrent(), 0);
}

TEST_F(MainPreferences, UserCentresSavedBeforeTheSimAnsweredSurviveARestart) {
  Preferences::loadFile();
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  main->getServiceCentres()->add(u"Home", u"+222");
  main->getServiceCentres()->add(u"Work", u"+333");
  main->getServiceCentres()->setCurrent(2);
  ASSERT_TRUE(Preferences::endEdit().isOk());  // entry 0 has no number yet

  restartLibrary();
  GSM::ServiceCentreContainer* centres = MainPreferencesImpl::get()->getServiceCentres();
  EXPECT_EQ(names(centres), (std::vector<std::u16string>{u"SIM Loading...", u"Home", u"Work"}));
  EXPECT_EQ(centres->getCurrent(), 2);
}

TEST_F(MainPreferences, StoredCentresWithoutNameOrNumberAreSkippedAndABadIndexGivesEntryZero) {
  MainFields fields;
  fields.numbers[22] = 7;
  fields.centres = {{u"SIM", u""}, {u"", u"+1"}, {u"Home", u""}, {u"Work", u"+3"}};
  writePreferencesFile(preferencesFile(fields).bytes());
  EXPECT_TRUE(Preferences::loadFile().isOk());
  GSM::ServiceCentreContainer* centres = MainPreferencesImpl::get()->getServiceCentres();
  EXPECT_EQ(names(centres), (std::vector<std::u16string>{u"SIM Loading...", u"Work"}));
  EXPECT_EQ(centres->getCurrent(), 0);
}

TEST_F(MainPreferences, DialingPrefixesComeFromTheLocale) {
  struct Case {
    DWORD locale;
    std::u16string international, national;
  } cases[] = {
      {0x0407, u"+49", u"0"},
      {0x080A, u"+52", u"01"},
      {0x0404, u"+886", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_TRUE(hdk::settings::setLocale(c.locale));
    MainPreferencesImpl* main = MainPreferencesImpl::get();
    main->updateDialingPrefixes();
    EXPECT_EQ(text(main->getInternationalPrefix()), c.international);
    EXPECT_EQ(text(main->getNationalPrefix()), c.national);
    EXPECT_EQ(main->hasNationalPrefix(), !c.national.empty());
  }
}

}  // namespace
