// Operator selection: the list, automatic and manual selection, requests held
// back while the network is searched, and the warning when a network chosen
// by hand is lost.
#include <string>
#include <vector>

#include "AtCommandsCOPSQuery.h"
#include "NetStatusEvent.h"
#include "OperatorModeQuery.h"
#include "OperatorSelection.h"
#include "OperatorSelectionImpl.h"
#include "ServiceBench.h"

namespace {

using GSM::OperatorSelection;

const char* const kOk = "\r\nOK\r\n";
const char* const kTwoNetworks =
    "\r\n+COPS: (2,\"Net A\",\"A\",\"26201\"),(1,\"Net B\",\"B\",\"26202\"),,(0-4),(0-2)\r\n\r\nOK\r\n";

struct Handler : OperatorSelection {
  void eventStatusChanged() override { seen.push_back("status " + std::to_string(getStatus())); }
  void eventFailure(const GSM::Result& r) override {
    seen.push_back("failure");
    failures.push_back(r);
  }
  void eventNetSelectionModeChanged() override { seen.push_back("mode " + std::to_string(getNetSelectionMode())); }
  std::vector<std::string> seen;
  std::vector<GSM::Result> failures;
};

class Operators : public ServiceBench {
 protected:
  Operators() { OperatorSelectionImpl::get()->reset(true); }
  ~Operators() override { OperatorSelectionImpl::get()->reset(true); }
  // The registration report that runs held-back requests. The device asks for
  // the signal and the operator first whenever the modem registers; the
  // modem answers that with the automatic selection.
  void registration(int status) {
    if (status == 1 || status == 5) port.answer(kSignalQuery, kSignalAnswer);
    (new NetStatusEvent(0, status))->dispatch();
  }
  // The operator selection's own lines, without the device's signal queries.
  std::string selectionLines() {
    std::string all = lines();
    const std::string query = std::string(kSignalQuery) + "|";
    for (size_t at = all.find(query); at != std::string::npos; at = all.find(query)) all.erase(at, query.size());
    return all;
  }
  static constexpr const char* kSignalQuery = "AT+CSQ;+COPS=3,2;+COPS?;+COPS=3,1;+COPS?";
  static constexpr const char* kSignalAnswer =
      "\r\n+CSQ: 20,0\r\n\r\n+COPS: 0,2,\"26201\"\r\n\r\n+COPS: 0,1,\"A\"\r\n\r\nOK\r\n";
  static std::string entry(int index) {
    const GSM::Operator* op = OperatorSelection::get().get(index);
    if (op == nullptr) return "none";
    const std::u16string name(op->getName() != nullptr ? op->getName() : u"");
    return std::string(name.begin(), name.end()) + " " + std::to_string(op->getCode()) + " " +
           std::to_string(op->getStatus());
  }
};

TEST_F(Operators, TheListIsReadIntoEntries) {
  Handler handler;
  port.answer("AT+COPS=?", kTwoNetworks);
  EXPECT_EQ(OperatorSelection::query().functionCode(), 4160);
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cSearching);
  run();
  EXPECT_EQ(lines(), "AT+COPS=?|");
  EXPECT_EQ(port.readTimeouts.back(), 60000u);
  ASSERT_EQ(OperatorSelection::get().size(), 2);
  EXPECT_EQ(entry(0), "Net A 26201 2");
  EXPECT_EQ(entry(1), "Net B 26202 1");
  EXPECT_EQ(entry(2), "none");
  EXPECT_EQ(entry(-1), "none");
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"status 1", "status 3"}));
}

TEST_F(Operators, AMalformedGroupFailsTheListAndEmptiesIt) {
  Handler handler;
  port.answer("AT+COPS=?", kTwoNetworks);
  port.answer("AT+COPS=?", "\r\n+COPS: (2,\"Net A\",\"A\",\"26201\"),(1,\"Net B\"\"B\",\"26202\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
  OperatorSelection::query();
  run();
  OperatorSelection::query();
  run();
  EXPECT_EQ(OperatorSelection::get().size(), 0);
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cNoList);
  ASSERT_EQ(handler.failures.size(), 1u);
  EXPECT_EQ(handler.failures[0], GSM::Result(0, 4212, GSM::Result::cStringId));
  EXPECT_EQ(handler.failures[0].functionCode(), 4160);
}

TEST_F(Operators, AListQueryWaitsWhileTheNetworkIsSearched) {
  Handler handler;
  links.registration = 2;
  OperatorSelection::query();
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cSearching);
  EXPECT_TRUE(OperatorSelection::query().isOk()) << "a second query does nothing";
  registration(2);
  run();
  EXPECT_EQ(lines(), "");
  links.registration = 1;
  port.answer("AT+COPS=?", kTwoNetworks);
  registration(1);
  run();
  EXPECT_EQ(selectionLines(), "AT+COPS=?|");
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cDone);
}

TEST_F(Operators, AManualSelectionMarksTheChosenEntryCurrent) {
  Handler handler;
  port.answer("AT+COPS=?", kTwoNetworks);
  OperatorSelection::query();
  run();
  handler.seen.clear();
  port.answer("AT+COPS=1,2,\"26202\"", kOk);
  EXPECT_EQ(OperatorSelection::set(26202).functionCode(), 4161);
  run();
  EXPECT_EQ(lines(), "AT+COPS=?|AT+COPS=1,2,\"26202\"|");
  EXPECT_EQ(entry(0), "Net A 26201 1");
  EXPECT_EQ(entry(1), "Net B 26202 2");
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"mode 1", "status 2", "status 3"}));
}

TEST_F(Operators, ACodeWithLeadingZerosIsWrittenWithThem) {
  // The test network's country code is 001; a 3-digit network code keeps its
  // own zero. Listed codes are written as the network gave them; an unlisted
  // one with at least the five digits every code has.
  port.answer("AT+COPS=?",
              "\r\n+COPS: (2,\"Test\",\"T\",\"00101\"),(1,\"Test 3\",\"T3\",\"001010\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
  OperatorSelection::query();
  run();
  for (const char* code : {"00101", "001010", "02001"}) port.answer(std::string("AT+COPS=1,2,\"") + code + "\"", kOk);
  for (int code : {101, 1010, 2001}) {
    OperatorSelection::set(code);
    run();
  }
  EXPECT_EQ(lines(), "AT+COPS=?|AT+COPS=1,2,\"00101\"|AT+COPS=1,2,\"001010\"|AT+COPS=1,2,\"02001\"|");
}

TEST_F(Operators, ALaterChoiceReplacesOneHeldBackDuringTheSearch) {
  Handler handler;
  links.registration = 2;
  OperatorSelection::set(26201);
  EXPECT_EQ(OperatorSelection::getNetSelectionMode(), OperatorSelection::cManual);
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cSelecting);
  OperatorSelection::setAutomaticSelection();
  EXPECT_EQ(OperatorSelection::getNetSelectionMode(), OperatorSelection::cAutomatic);
  run();
  EXPECT_EQ(lines(), "");
  links.registration = 1;
  port.answer("AT+COPS=0", kOk);
  registration(1);
  registration(1);
  run();
  EXPECT_EQ(selectionLines(), "AT+COPS=0|AT+COPS=?|") << "automatic selection with no list reads the list";
}

TEST_F(Operators, AHeldBackManualSelectionUsesItsCodeAtTheNextReport) {
  links.registration = 2;
  OperatorSelection::set(26201);
  links.registration = 1;
  port.answer("AT+COPS=1,2,\"26201\"", kOk);
  registration(1);
  run();
  EXPECT_EQ(selectionLines(), "AT+COPS=1,2,\"26201\"|");
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cDone);
}

TEST_F(Operators, ManualSelectionOfTheCurrentNetworkTakesItsCodeOnlyWhenRegistered) {
  links.operatorCode = u"26201";
  links.registration = 0;
  port.answer("AT+COPS=1", kOk);
  port.answer("AT+COPS=?", kTwoNetworks);
  OperatorSelection::setManualSelection();
  run();
  EXPECT_EQ(lines(), "AT+COPS=1|AT+COPS=?|") << "the modem chose: the list shows which";
  OperatorSelectionImpl::get()->reset(true);
  links.registration = 5;
  port.addInput(kOk);
  OperatorSelection::setManualSelection();
  run();
  EXPECT_EQ(lines(), "AT+COPS=1,2,\"26201\"|");
}

TEST_F(Operators, AnUnavailableNetworkFailsTheSelectionAndEmptiesTheList) {
  Handler handler;
  port.answer("AT+COPS=?", kTwoNetworks);
  OperatorSelection::query();
  run();
  handler.seen.clear();
  port.answer("AT+COPS=1,2,\"99999\"", "\r\n+CME ERROR: 30\r\n");
  OperatorSelection::set(99999);
  run();
  EXPECT_EQ(OperatorSelection::get().size(), 0);
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"mode 1", "status 2", "status 0", "failure"}));
  EXPECT_EQ(handler.failures.at(0), GSM::Result(0, 30, GSM::Result::cCmeError));
  EXPECT_EQ(handler.failures.at(0).functionCode(), 4161);
}

TEST_F(Operators, AutomaticSelectionWithAListAsksForTheCurrentOperator) {
  port.answer("AT+COPS=?", kTwoNetworks);
  port.answer("AT+COPS=0", kOk);
  OperatorSelection::query();
  run();
  OperatorSelection::setAutomaticSelection();
  run();
  EXPECT_EQ(links.signalQueries, std::vector<bool>{true});
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cSelecting);
  // The query's completion brings the current operator.
  links.operatorCode = u"26202";
  OperatorSelectionImpl::get()->updateCurrentOperator();
  EXPECT_EQ(OperatorSelection::getStatus(), OperatorSelection::cDone);
  EXPECT_EQ(entry(0), "Net A 26201 1");
  EXPECT_EQ(entry(1), "Net B 26202 2");
  links.operatorCode = u"26203";
  OperatorSelectionImpl::get()->updateCurrentOperator();
  EXPECT_EQ(OperatorSelection::get().size(), 3);
  EXPECT_EQ(entry(1), "Net B 26202 1");
  EXPECT_EQ(entry(2), " 26203 2");
}

TEST_F(Operators, LosingANetworkChosenByHandWarnsTheUser) {
  port.answer("AT+COPS?", "\r\n+COPS: 1,2,\"26201\"\r\n\r\nOK\r\n");
  port.answer("AT+COPS?", "\r\n+COPS: 0,2,\"26201\"\r\n\r\nOK\r\n");
  // As the unsolicited dispatcher asks on "+CREG: 0".
  submitOperatorModeQuery();
  run();
  EXPECT_EQ(links.operatorWarnings, 1);
  Command::submit(new AtCommands::COPSQuery());
  run();
  EXPECT_EQ(links.operatorWarnings, 1);
  EXPECT_EQ(lines(), "AT+COPS?|AT+COPS?|");
}

TEST_F(Operators, TheDevicesResetEmptiesTheListAndTellsTheHandlers) {
  Handler handler;
  port.answer("AT+COPS=?", kTwoNetworks);
  OperatorSelection::query();
  run();
  handler.seen.clear();
  OperatorSelectionImpl::get()->reset(false);
  EXPECT_EQ(OperatorSelection::get().size(), 0);
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"mode 5", "status 0"}));
}

}  // namespace
