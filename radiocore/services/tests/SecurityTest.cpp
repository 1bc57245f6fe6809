// The SIM's security: lock changes and queries, password changes, PIN and PUK
// entry and the PIN state, on the wire and as the device and the handlers see
// them.
#include <string>
#include <vector>

#include "AtCommandsCPIN.h"
#include "AtCommandsCPINQuery.h"
#include "SecurityEventHandler.h"
#include "SecurityImpl.h"
#include "ServiceBench.h"

namespace {

using GSM::Security;

// Runs lock, password and PIN requests through the bench's driver and compares the lines written,
// the stored state and the events received. A test scripts the modem's answers first, makes its
// request and then calls run(), because a request stays queued until the queues are served and the
// completions dispatched. Lock and password outcomes show in SecurityImpl and the recording
// handler, PIN entry and PIN state in the fake links. SecurityImpl outlives a single test, so the
// fixture resets it before and after.
struct RecordingSecurityHandler : GSM::SecurityEventHandler {
  void eventStatusChanged(Security::Facility f) override { events.push_back("status " + std::to_string(f)); }
  void eventStatusFailure(Security::Facility f, const GSM::Result& r) override {
    events.push_back("status failure " + std::to_string(f));
    failures.push_back(r);
  }
  void eventPasswordChanged(Security::Facility f) override { events.push_back("password " + std::to_string(f)); }
  void eventPasswordFailure(Security::Facility f, const GSM::Result& r) override {
    events.push_back("password failure " + std::to_string(f));
    failures.push_back(r);
  }
  // Kept in order of arrival as a word and the facility's number, so one vector comparison checks
  // the kind, order and count of events; cSimPin appears as 0.
  std::vector<std::string> events;
  std::vector<GSM::Result> failures;
};

class SecurityTest : public ServiceBench {
 protected:
  SecurityTest() { SecurityImpl::get().reset(); }
  // This body runs before the base destructor, which still serves leftover completions. By then
  // the handler member is already destroyed, while the port, driver and links of the base are
  // still alive.
  ~SecurityTest() override { SecurityImpl::get().reset(); }
  RecordingSecurityHandler handler;
};

TEST_F(SecurityTest, LockingWritesTheFacilityAndPasswordAndStoresTheStatusOnSuccess) {
  // Seeds a known status, so the later change can come from the answer alone. The single event
  // expected at the end shows that seeding this way notifies no handler.
  SecurityImpl::get().statusChanged(Security::cSimPin, Security::cDisabled);
  port.answer("AT+CLCK=\"SC\",1,\"1234\"", "\r\nOK\r\n");
  const GSM::Result queued = GSM::security->setStatus(Security::cSimPin, Security::cEnabled, u"1234");
  EXPECT_TRUE(queued.isOk());
  EXPECT_EQ(queued.functionCode(), 4131);
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cDisabled) << "untouched until the answer";
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"SC\",1,\"1234\"|");
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cEnabled);
  EXPECT_EQ(handler.events, std::vector<std::string>{"status 0"});
}

TEST_F(SecurityTest, AWrongPasswordReachesTheHandlersAndKeepsTheStatus) {
  SecurityImpl::get().statusChanged(Security::cSimPin, Security::cEnabled);
  port.answer("AT+CLCK=\"SC\",0,\"9999\"", "\r\n+CME ERROR: 16\r\n");
  GSM::security->setStatus(Security::cSimPin, Security::cDisabled, u"9999");
  run();
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cEnabled);
  EXPECT_EQ(handler.events, std::vector<std::string>{"status failure 0"});
  ASSERT_EQ(handler.failures.size(), 1u);
  // The expected Result is built without a function code, so the code naming the failed request is
  // checked separately on the next line.
  EXPECT_EQ(handler.failures[0], GSM::Result(0, 16, GSM::Result::cCmeError));
  EXPECT_EQ(handler.failures[0].functionCode(), 4131);
}

TEST_F(SecurityTest, RequestsThatCannotApplySendNothing) {
  struct Case {
    GSM::Result result;
    short functionCode;
    DWORD cause;
  };
  // The requests run while this table is initialised, so the loop below just inspects the results.
  // Asking for cNotAvailable as the new status gives cause 4208; a facility that is unavailable or
  // outside the enumeration, such as 7 or -1, gives 4269. The function code tells the request
  // apart: 4408 for a query, 4131 for a status, 4132 for a password.
  const Case cases[] = {
      // Fixed dialling is not available before the SIM phone book read it.
      {GSM::security->query(Security::cFixedDialling), 4408, 4269},
      {GSM::security->setStatus(Security::cFixedDialling, Security::cEnabled, u"1"), 4131, 4269},
      {GSM::security->setStatus(Security::cSimPin, Security::cNotAvailable, u"1"), 4131, 4208},
      {GSM::security->query(static_cast<Security::Facility>(7)), 4408, 4269},
      {GSM::security->changePassword(Security::cFacility3, u"1", u"2"), 4132, 4269},
      {GSM::security->changePassword(static_cast<Security::Facility>(-1), u"1", u"2"), 4132, 4269},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, GSM::Result(0, c.cause, GSM::Result::cStringId));
    EXPECT_EQ(c.result.functionCode(), c.functionCode);
  }
  EXPECT_EQ(GSM::security->getStatus(static_cast<Security::Facility>(9)), Security::cNotAvailable);
  run();
  EXPECT_EQ(lines(), "");
  // A refusal is told to the caller through the returned Result and to nobody else, so a caller
  // that drops the Result learns nothing.
  EXPECT_TRUE(handler.events.empty());
}

TEST_F(SecurityTest, AQueryRunsOnceAtATimeAndReadsTheFirstLine) {
  port.answer("AT+CLCK=\"SC\",2", "\r\n+CLCK: 1\r\n+CLCK: 0\r\n\r\nOK\r\n");
  EXPECT_TRUE(GSM::security->query(Security::cSimPin).isOk());
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cQuerying);
  // While the status is cQuerying, a further query succeeds without a command of its own; the one
  // already waiting serves both callers.
  const GSM::Result second = GSM::security->query(Security::cSimPin);
  EXPECT_TRUE(second.isOk());
  EXPECT_EQ(second.command(), 0) << "nothing queued";
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"SC\",2|");
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cEnabled);
  // The first event marks the change to cQuerying, the second the value read. The scripted answer
  // holds 1 and then 0, and the status ends as cEnabled, so the second line has no effect.
  EXPECT_EQ(handler.events, (std::vector<std::string>{"status 0", "status 0"}));
}

TEST_F(SecurityTest, AFailedQueryLeavesTheFacilityAsItWasSoItCanBeAskedAgain) {
  port.answer("AT+CLCK=\"SC\",2", "\r\n+CME ERROR: 10\r\n");
  // Scripted for the same line as the answer before it: the first query meets the error, the
  // repeated one gets this reply.
  port.answer("AT+CLCK=\"SC\",2", "\r\n+CLCK: 0\r\n\r\nOK\r\n");
  GSM::security->query(Security::cSimPin);
  run();
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cNotRead);
  EXPECT_EQ(handler.events, (std::vector<std::string>{"status 0", "status failure 0"}));
  // A command number other than 0 means something was queued. Had the failure left the status at
  // cQuerying, this call would have been absorbed as a duplicate.
  EXPECT_NE(GSM::security->query(Security::cSimPin).command(), 0);
  run();
  EXPECT_EQ(GSM::security->getStatus(Security::cSimPin), Security::cDisabled);
}

TEST_F(SecurityTest, PasswordChangesNameTheirCodeAndReportTheOutcome) {
  port.answer("AT+CPWD=\"AB\",\"0000\",\"4321\"", "\r\nOK\r\n");
  port.answer("AT+CPWD=\"P2\",\"1111\",\"2222\"", "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(GSM::security->changePassword(Security::cFacility2, u"0000", u"4321").functionCode(), 4132);
  // After a reset a status query for this facility is refused, yet its password can be changed:
  // the change does not depend on the facility's status having been read.
  GSM::security->changePassword(Security::cFixedDialling, u"1111", u"2222");
  run();
  EXPECT_EQ(lines(), "AT+CPWD=\"AB\",\"0000\",\"4321\"|AT+CPWD=\"P2\",\"1111\",\"2222\"|");
  EXPECT_EQ(handler.events, (std::vector<std::string>{"password 2", "password failure 1"}));
  EXPECT_EQ(handler.failures.at(0).functionCode(), 4132);
}

TEST_F(SecurityTest, APasswordCannotEndItsQuoteOrAddACommand) {
  SecurityImpl::get().statusChanged(Security::cSimPin, Security::cEnabled);
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\nOK\r\n");
  // The quote, the carriage return and the 0x1A are dropped, while the semicolon and the rest stay
  // as harmless text inside the quotes: 12"34 followed by ;+CFUN=0 goes out as 1234;+CFUN=0. The
  // line feed in the new password below is dropped in the same way.
  GSM::security->setStatus(Security::cSimPin, Security::cDisabled, u"12\"34\r;+CFUN=0\x1A");
  GSM::security->changePassword(Security::cSimPin, u"1\"", u"2\n;+CCFC=0,3,\"1\"");
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"SC\",0,\"1234;+CFUN=0\"|AT+CPWD=\"SC\",\"1\",\"2;+CCFC=0,3,1\"|");
}

TEST_F(SecurityTest, PinAndPukEntryWriteTheirCodesAndMoveTheDeviceOn) {
  port.answer("AT+CPIN=\"1234\"", "\r\nOK\r\n");
  // Switched on beforehand so that the check below proves a successful entry turns it off.
  links.pinReentry = true;
  EXPECT_EQ(Command::submit(new AtCommands::CPIN(nullptr, u"1234", false)).functionCode(), 4101);
  run();
  EXPECT_EQ(lines(), "AT+CPIN=\"1234\"|");
  EXPECT_EQ(links.statuses, std::vector<int>{16});
  EXPECT_EQ(links.cachedPin, u"1234");
  EXPECT_FALSE(links.pinReentry);

  port.answer("AT+CPIN=\"87654321\",\"4321\"", "\r\n+CME ERROR: 16\r\n");
  // With a PUK the line carries two codes and failures bear function code 4104 instead of 4101. A
  // refusal also empties the cached PIN, which the first half of this test had filled.
  Command::submit(new AtCommands::CPIN(u"87654321", u"4321", false));
  run();
  EXPECT_EQ(lines(), "AT+CPIN=\"87654321\",\"4321\"|");
  EXPECT_EQ(links.statuses, std::vector<int>{16}) << "a user's failed entry changes no status here";
  EXPECT_EQ(links.cachedPin, u"");
  ASSERT_EQ(links.signalledFailures.size(), 1u);
  EXPECT_EQ(links.signalledFailures[0], GSM::Result(0, 16, GSM::Result::cCmeError));
  EXPECT_EQ(links.signalledFailures[0].functionCode(), 4104);
}

TEST_F(SecurityTest, ThePinStateIsReadAsWholeWords) {
  // Prefix matching would fail here: SIM PIN2 begins with SIM PIN but must give 16, not 13. A
  // trailing space is tolerated, and the PH- variants give the same 13 or 14 as the SIM's own PIN
  // and PUK.
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"+CPIN: READY", 16},    {"+CPIN: SIM PIN", 13},    {"+CPIN: SIM PUK", 14},
      {"+CPIN: SIM PIN2", 16}, {"+CPIN: SIM PUK2", 16},   {"+CPIN: PH-SIM PIN", 13},
      {"+CPIN: SIM PIN ", 13}, {"+CPIN: PH-NET PIN", 13}, {"+CPIN: PH-NET PUK", 14},
  };
  for (const auto& c : cases) {
    links.statuses.clear();
    port.answer("AT+CPIN?", std::string("\r\n") + c.line + "\r\n\r\nOK\r\n");
    EXPECT_EQ(submitPinStateQuery().functionCode(), 4103);
    run();
    EXPECT_EQ(links.statuses, std::vector<int>{c.status}) << c.line;
  }
  EXPECT_EQ(lines().substr(0, 9), "AT+CPIN?|");
}

TEST_F(SecurityTest, APinWantedAfterARestartIsAnsweredWithTheCachedPin) {
  links.pinReentry = true;
  links.cachedPin = u"2468";
  port.answer("AT+CPIN?", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  port.answer("AT+CPIN=\"2468\"", "\r\nOK\r\n");
  Command::submit(new AtCommands::CPINQuery());
  run();
  EXPECT_EQ(lines(), "AT+CPIN?|AT+CPIN=\"2468\"|");
  // Status 19 is set when the cached PIN is about to be tried, and 16 follows once it is accepted.
  // One run() covers both commands because it makes several rounds, so the entry queued after the
  // query is served too.
  EXPECT_EQ(links.statuses, (std::vector<int>{19, 16}));

  // The cached PIN refused: the user is asked.
  links.pinReentry = true;
  links.statuses.clear();
  port.answer("AT+CPIN?", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  port.answer("AT+CPIN=\"2468\"", "\r\n+CME ERROR: 16\r\n");
  Command::submit(new AtCommands::CPINQuery());
  run();
  EXPECT_EQ(links.statuses, (std::vector<int>{19, 13}));
  EXPECT_EQ(links.cachedPin, u"");
  // Unlike a refused entry by the user, a refused automatic one signals no failure; the move to 13
  // is what leads to the user being asked.
  EXPECT_TRUE(links.signalledFailures.empty());

  // A network lock's code is not the SIM's PIN: the user is asked, nothing is sent.
  links.pinReentry = true;
  links.cachedPin = u"2468";
  links.statuses.clear();
  // Discards the lines of the second part, which were not read there, so the next comparison sees
  // the network lock's query alone.
  lines();
  port.answer("AT+CPIN?", "\r\n+CPIN: PH-NET PIN\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::CPINQuery());
  run();
  EXPECT_EQ(lines(), "AT+CPIN?|");
  EXPECT_EQ(links.statuses, std::vector<int>{13});
}

TEST_F(SecurityTest, WithoutReentryThePinStateIsTheStatusAndTheSwitchGoesOff) {
  // A cached PIN alone must not be sent: pinReentry is left unset here, so the wanted PIN is
  // reported as 13 straight away.
  links.cachedPin = u"2468";
  port.answer("AT+CPIN?", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::CPINQuery());
  run();
  EXPECT_EQ(lines(), "AT+CPIN?|");
  EXPECT_EQ(links.statuses, std::vector<int>{13});
}

TEST_F(SecurityTest, AFailedPinStateQueryFailsTheDeviceUnlessTheSimIsMissing) {
  port.answer("AT+CPIN?", "\r\n+CME ERROR: 10\r\n");
  port.answer("AT+CPIN?", "\r\n+CME ERROR: 10\r\n");
  Command::submit(new AtCommands::CPINQuery());
  run();
  ASSERT_EQ(links.deviceFailures.size(), 1u);
  EXPECT_EQ(links.deviceFailures[0].functionCode(), 4103);
  // The same error 10 now adds no device failure, because the status is already 11. The count
  // therefore stays at the one from the first query.
  links.status = 11;
  Command::submit(new AtCommands::CPINQuery());
  run();
  EXPECT_EQ(links.deviceFailures.size(), 1u);
  EXPECT_TRUE(links.statuses.empty());
}

}  // namespace
