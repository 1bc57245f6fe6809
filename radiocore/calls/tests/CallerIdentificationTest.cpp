// Caller identification: the caller's number looked up in the Outlook
// contacts on the job-queue thread gives the ringing call the contact's name.
#include <thread>

#include "CallBench.h"
#include "CallerLookupJob.h"
#include "ContactCache.h"
#include "JobQueueThread.h"
#include "MainPreferencesImpl.h"
#include "PhoneBookFixture.h"

namespace {

class CallerIdentification : public OnFreshHandheld {
 protected:
  void SetUp() override {
    OnFreshHandheld::SetUp();
    // The library's preferences may have been made under an earlier test's
    // locale: take this handheld's dialling prefixes, as a locale change does.
    MainPreferencesImpl::get()->updateDialingPrefixes();
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    CallHistoryImpl::instance().setFilePath(u"\\CallHist.dat");
    PhoneImpl::instance().reset();
    ASSERT_TRUE(JobQueueThread::get().start().isOk());
  }
  void TearDown() override {
    JobQueueThread::get().stopAndWait();
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    PhoneImpl::instance().reset();
    OnFreshHandheld::TearDown();
  }
  FakeCallLinks links;
  PhoneEvents events;
};

TEST_F(CallerIdentification, AKnownCallerGetsTheContactsName) {
  save({.last = u"Brown", .first = u"Anne", .mobile = u"0171 2345678"});
  save({.last = u"Smith", .first = u"Bob", .work = u"030 123456"});
  start();
  PhoneImpl::instance().ringIndication(u"+4930123456", 1, false);
  GSM::Call* call = GSM::Phone::getCallByIndex(1);
  ASSERT_NE(call, nullptr);
  GSM::Call::Id id;
  call->getId(id);
  const std::string finished = "lookup " + std::to_string(id.value());
  ASSERT_TRUE(pumpUntil([&] { return events.saw(finished); }));
  EXPECT_EQ(std::u16string(call->getContact()->getName(8, 0, false, nullptr)).find(u"Smith"), 0u);
}

TEST_F(CallerIdentification, AnUnknownCallerRaisesNoEvent) {
  save({.last = u"Brown", .first = u"Anne", .mobile = u"0171 2345678"});
  start();
  PhoneImpl::instance().ringIndication(u"+4989777", 1, false);
  // A known caller waiting behind it: its lookup runs after the first one.
  PhoneImpl::instance().ringIndication(u"01712345678", 2, false);
  GSM::Call::Id unknown;
  GSM::Call::Id known;
  GSM::Phone::getCallByIndex(1)->getId(unknown);
  GSM::Phone::getCallByIndex(2)->getId(known);
  ASSERT_TRUE(pumpUntil([&] { return events.saw("lookup " + std::to_string(known.value())); }));
  EXPECT_FALSE(events.saw("lookup " + std::to_string(unknown.value())));
  EXPECT_EQ(std::u16string(GSM::Phone::getCallByIndex(1)->getContact()->getName(8, 0, false, nullptr)).find(u"Brown"),
            std::u16string::npos);
}

// The lookup found its contact on the job thread; before its completion runs
// on the user-interface thread, a contact that sorts first is added and the
// contact list is read again, which moves every position by one. The call
// gets the contact whose number matched, not the one now in its place.
TEST_F(CallerIdentification, AContactAddedBeforeTheLookupCompletesDoesNotTakeTheCallersPlace) {
  save({.last = u"Smith", .first = u"Bob", .work = u"030 123456"});
  start();
  // The lookup is run by hand, so that the contact can be added between its
  // two halves.
  JobQueueThread::get().stopAndWait();
  PhoneImpl::instance().ringIndication(u"+4930123456", 1, false);
  GSM::Call* call = GSM::Phone::getCallByIndex(1);
  ASSERT_NE(call, nullptr);
  GSM::Call::Id id;
  call->getId(id);
  auto* job = new CallerLookupJob(id.value(), u"+4930123456");
  ASSERT_TRUE(job->attach());
  std::thread([job] { job->run(); }).join();

  save({.last = u"Adams", .first = u"Ann", .mobile = u"0171 999"});
  // As the phone book does on the contact database's notice of the change.
  ContactCache::get().forgetCursor();
  StringBuffer first;
  ContactCache::get().getText(0, 0, ContactCache::cFileAs, first);
  ASSERT_EQ(std::u16string(first.getText()).find(u"Adams"), 0u);

  ASSERT_TRUE(pumpUntil([&] { return events.saw("lookup " + std::to_string(id.value())); }));
  EXPECT_EQ(std::u16string(call->getContact()->getName(8, 0, false, nullptr)).find(u"Smith"), 0u);
}

}  // namespace
