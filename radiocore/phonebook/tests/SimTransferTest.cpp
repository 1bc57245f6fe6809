// The SIM phone book against the simulated modem, and its exchange with the
// Outlook contacts: what lands in the SIM's own storage, and what comes back.
#include <string>
#include <vector>

#include "AtStream.h"
#include "ContactCache.h"
#include "ContactImpl.h"
#include "PhoneBookCodes.h"
#include "PhoneBookFixture.h"
#include "PhoneBookImpl.h"
#include "SecurityImpl.h"
#include "SimBench.h"
#include "SimFolders.h"
#include "SimOutlookTransfer.h"
#include "SimulatedModemPort.h"

namespace {

hdk::sim::ModemSettings thirtyPlaces() {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  settings.phoneBookCapacity = 30;
  settings.phoneBookTextLength = 18;
  return settings;
}

class SimAgainstTheModem : public OnFreshHandheld {
 protected:
  void SetUp() override {
    OnFreshHandheld::SetUp();
    resetSimFolder();
    clock.advance(hdk::sim::Milliseconds(5000));
    modem.poll();
    driver.beginRun();
    driver.setState(Driver::cRunning);
    AtStream& stream = driver.getStream();
    stream.writeText("ATE0;+CMEE=1").applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    ASSERT_TRUE(stream.getResult().isOk());
  }
  void TearDown() override {
    runDriver(driver);
    resetSimFolder();
    SecurityImpl::get().reset();
    OnFreshHandheld::TearDown();
  }

  // The device became ready: the folders learn the SIM's positions.
  void simReady() {
    ASSERT_TRUE(PhoneBookImpl::simIsReady().isOk());
    runDriver(driver);
    ASSERT_EQ(simFolder()->getState(), 2);
  }
  // Location i of the modem's SIM phone book as "text|number", "" when free.
  std::string stored(int index) {
    const hdk::sim::PhoneBookEntry* entry = modem.core().sim.book("SM").at(index);
    return entry == nullptr ? "" : entry->text + "|" + entry->number;
  }

  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem{clock, thirtyPlaces()};
  SimulatedModemPort port{modem, clock};
  RecordingListener listener;
  Driver driver{port, listener};
  SimRecorder recorder;
};

TEST_F(SimAgainstTheModem, EntriesAreReadChangedAndWrittenBack) {
  hdk::sim::PhoneBook& book = modem.core().sim.book("SM");
  book.write(1, {"+4930123", 145, "Anna"});
  book.write(3, {"0171999", 129, "Bob"});
  book.write(30, {"0172", 129, "Last"});
  start();
  simReady();
  EXPECT_EQ(simFolder()->size(), 30);
  ASSERT_TRUE(PhoneBookImpl::readSim().isOk());
  runDriver(driver);
  ASSERT_EQ(recorder.completions.size(), 1u);
  EXPECT_TRUE(recorder.completions[0].isOk());
  EXPECT_EQ(simEntry(simFolder(), 0), "Anna|+4930123");
  EXPECT_EQ(simEntry(simFolder(), 2), "Bob|0171999");
  EXPECT_EQ(simEntry(simFolder(), 29), "Last|0172");

  // A hostile name: quotes, commas, a line end and Ctrl-Z.
  ASSERT_TRUE(simFolder()->updateEntry(0, u"Ann\",\"a\r\x1a;+CFUN=0", u"+4930123", 0).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(2, nullptr, u"", 2).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(4, u"Carl", u"030555", 4).isOk());
  ASSERT_TRUE(PhoneBookImpl::writeSim(false).isOk());
  runDriver(driver);
  ASSERT_EQ(recorder.completions.size(), 2u);
  EXPECT_TRUE(recorder.completions[1].isOk());
  EXPECT_EQ(stored(1), "Ann,a;+CFUN=0|+4930123");
  EXPECT_EQ(stored(3), "");
  EXPECT_EQ(stored(5), "Carl|030555");
  EXPECT_EQ(stored(30), "Last|0172");
  EXPECT_EQ(book.used(), 3);
}

// Fifty contacts for a SIM of thirty places: the first thirty in file-as
// order are placed, a removal brings in the thirty-first, and the SIM's
// contents come back to Outlook without their labels.
TEST_F(SimAgainstTheModem, FiftyContactsImportedToThirtyPlacesAndExportedBack) {
  for (int i = 0; i < 50; ++i) {
    const std::u16string last = u"Name" + std::u16string(1, u'A' + i / 10) + std::u16string(1, u'0' + i % 10);
    const std::u16string mobile = u"0171 10000" + std::u16string(1, u'0' + i / 10) + std::u16string(1, u'0' + i % 10);
    save({.last = last.c_str(), .first = u"Jo", .mobile = mobile.c_str()});
  }
  save({.last = u"Nobody", .first = u"Without a number"});
  start();
  simReady();
  GSM::Folder* root = PhoneBookImpl::getFolder(GSM::PhoneBook::cRootFolder);
  ASSERT_TRUE(PhoneBookImpl::importSimFromOutlook(root).isOk());
  SimFolderImpl& copy = simFolderForOutlookImpl();
  EXPECT_EQ(copy.importedCount, 30);
  EXPECT_EQ(copy.importPosition, 30);
  EXPECT_EQ(simEntry(&copy, 0), "NameA0, Jo (m)|01711000000");
  EXPECT_EQ(simEntry(&copy, 29), "NameC9, Jo (m)|01711000029");

  ASSERT_TRUE(copy.removeEntry(0).isOk());
  EXPECT_EQ(simEntry(&copy, 0), "NameA1, Jo (m)|01711000001");
  EXPECT_EQ(simEntry(&copy, 29), "NameD0, Jo (m)|01711000030");
  EXPECT_EQ(copy.importedCount, 30);
  EXPECT_EQ(copy.importPosition, 31);

  ASSERT_TRUE(PhoneBookImpl::writeSim(true).isOk());
  runDriver(driver);
  ASSERT_EQ(recorder.completions.size(), 1u);
  EXPECT_TRUE(recorder.completions[0].isOk());
  EXPECT_EQ(modem.core().sim.book("SM").used(), 30);
  EXPECT_EQ(stored(1), "NameA1, Jo (m)|01711000001");
  EXPECT_EQ(stored(30), "NameD0, Jo (m)|01711000030");

  ASSERT_TRUE(PhoneBookImpl::readSim().isOk());
  runDriver(driver);
  const int before = ContactCache::get().getItemCount();
  ASSERT_TRUE(PhoneBookImpl::exportSimToOutlook(root, GSM::PhoneNumber::cMobile).isOk());
  EXPECT_EQ(ContactCache::get().getItemCount(), before + 30);
  StringBuffer surname;
  bool found = false;
  for (int r = 0; r < ContactCache::get().getItemCount() && !found; ++r) {
    ContactCache::get().getText(r, 0, ContactCache::cSurname, surname);
    found = std::u16string(surname.getText() ? surname.getText() : u"") == u"NameD0, Jo ";
  }
  EXPECT_TRUE(found) << "the exported contact keeps the text without its label";
}

// The SIM text of a contact: labelled when the label fits with one character
// to spare, cut, and stripped of characters the SIM cannot hold; a company
// stands for the name and is cut like one.
TEST_F(SimAgainstTheModem, ContactsTakeTheSimsForm) {
  save({.last = u"Smith", .first = u"Anna", .mobile = u"0171 1", .work = u"030 2"});
  save({.company = u"Acme \u4e2d\"Works\" Ltd", .work = u"555"});
  save({.last = u"Zed", .first = u"No number"});
  start();
  const struct {
    int record, textLength;
    bool loaded;
    const char16_t* text;
  } cases[] = {
      {1, 18, true, u"Smith, Anna (m)"},
      {1, 15, true, u"Smith, Anna"},
      {1, 10, true, u"Smith, Ann"},
      {0, 12, true, u"Acme \"Works"},
      {2, 18, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record * 100 + c.textLength);
    CEOID oid = 0;
    ASSERT_TRUE(ContactCache::get().getRecordId(c.record, 0, oid));
    ContactImpl contact;
    EXPECT_EQ(contact.loadForSim(oid, 20, c.textLength), c.loaded);
    if (c.text != nullptr) {
      EXPECT_EQ(std::u16string(contact.getName(3, 0, false, nullptr)), c.text);
    }
  }
}

TEST_F(SimAgainstTheModem, TransfersRefuseWhatTheyCannotDo) {
  EXPECT_EQ(PhoneBookImpl::importSimFromOutlook(nullptr).errorCode(), PhoneBookCodes::kNotInitialized);
  EXPECT_EQ(PhoneBookImpl::exportSimToOutlook(nullptr, GSM::PhoneNumber::cMobile).errorCode(),
            PhoneBookCodes::kNotInitialized);
  start();
  const GSM::Result imported = PhoneBookImpl::importSimFromOutlook(nullptr);
  EXPECT_EQ(imported.functionCode(), PhoneBookCodes::kImportOutlookFolder);
  EXPECT_EQ(imported.errorCode(), PhoneBookCodes::kNullParameter);
  const GSM::Result exported = PhoneBookImpl::exportSimToOutlook(nullptr, GSM::PhoneNumber::cMobile);
  EXPECT_EQ(exported.functionCode(), PhoneBookCodes::kExportSim);
  EXPECT_EQ(exported.errorCode(), PhoneBookCodes::kNullParameter);
}

}  // namespace
