#include "OperatorSelectionImpl.h"

#include <algorithm>
#include <new>

#include "AtCommandsCOPS.h"
#include "AtCommandsCOPSList.h"
#include "ServiceErrors.h"
#include "ServiceLinks.h"

using Selection = GSM::OperatorSelection;

OperatorSelectionImpl* OperatorSelectionImpl::get() {
  static OperatorSelectionImpl instance;
  return &instance;
}

OperatorSelectionImpl::Gate OperatorSelectionImpl::checkPending(bool heldRun, Selection::Status leadsTo, bool& flag) {
  if (heldRun) {
    if (!flag) return cNothing;
    flag = false;
    return cRunHeld;
  }
  if (status_ == leadsTo) return cNothing;
  if (ServiceLinks::get().getGsmRegistration() != ServiceLinks::kSearching) return cRunNow;
  flag = true;
  return cHeldBack;
}

GSM::Result OperatorSelectionImpl::select(bool automatic, int code) {
  // A selection still held back gives way to a later one: the user's last
  // choice is the one made once the search ends.
  if (status_ == Selection::cSelecting && (heldAutomatic_ || heldManual_)) {
    heldAutomatic_ = heldManual_ = false;
    status_ = Selection::cNoList;
  }
  return runSelection(automatic, code, false);
}

GSM::Result OperatorSelectionImpl::runSelection(bool automatic, int code, bool heldRun) {
  GSM::Result result(ServiceErrors::kCannotSwitchOperator);
  const Gate gate = checkPending(heldRun, Selection::cSelecting, automatic ? heldAutomatic_ : heldManual_);
  if (gate == cNothing) return result;
  if (!automatic && gate != cRunHeld) heldCode_ = code;
  if (gate == cRunHeld || gate == cRunNow) {
    result = Command::submit(
        new (std::nothrow) AtCommands::COPS(automatic, automatic ? -1 : heldCode_, digitsOf(heldCode_)));
    if (!result.isOk() || gate == cRunHeld) return result;
  }
  setNetSelectionMode(automatic ? Selection::cAutomatic : Selection::cManual, false);
  setStatus(Selection::cSelecting);
  return result;
}

GSM::Result OperatorSelectionImpl::queryList() { return runList(false); }

GSM::Result OperatorSelectionImpl::runList(bool heldRun) {
  GSM::Result result(ServiceErrors::kCannotQueryOperators);
  const Gate gate = checkPending(heldRun, Selection::cSearching, heldList_);
  if (gate == cNothing) return result;
  if (gate == cHeldBack) {
    setStatus(Selection::cSearching);
    return result;
  }
  result = Command::submit(new (std::nothrow) AtCommands::COPSList());
  if (result.isOk() && gate == cRunNow) setStatus(Selection::cSearching);
  return result;
}

GSM::Result OperatorSelectionImpl::setAutomaticSelection() { return runSelection(true, -1, true); }
GSM::Result OperatorSelectionImpl::set() { return runSelection(false, heldCode_, true); }
GSM::Result OperatorSelectionImpl::query() { return runList(true); }

void OperatorSelectionImpl::onSelectionResult(const AtCommands::COPS& command) {
  GSM::Result result = command.getResult();
  if (result.isOk()) {
    if (!command.isAutomatic() && command.getCode() >= 0) {
      markCurrent(command.getCode());
      setStatus(Selection::cDone);
      return;
    }
    // The modem chose: learn which operator it is on.
    if (list_.size() > 0) {
      result = ServiceLinks::get().submitSignalAndOperator(true);
    } else {
      result = runList(false);
    }
    if (result.isOk()) return;
  }
  fail(result);
}

void OperatorSelectionImpl::onListResult(AtCommands::COPSList& command) {
  if (!command.getResult().isOk()) {
    fail(command.getResult());
    return;
  }
  list_.clear();
  list_.takeAll(command.entries());
  setStatus(Selection::cDone);
}

int OperatorSelectionImpl::digitsOf(int32_t code) {
  // A code is a 3-digit country code and a network code of 2 or 3 digits.
  constexpr int kShortestCode = 5;
  for (int i = 0; i < list_.size(); ++i) {
    if (list_.at(i)->getCode() == code) return std::max(list_.at(i)->getDigits(), kShortestCode);
  }
  return kShortestCode;
}

bool OperatorSelectionImpl::markCurrent(int32_t code) {
  bool found = false;
  for (int i = 0; i < list_.size(); ++i) {
    OperatorImpl* entry = list_.at(i);
    if (entry->getCode() == code) {
      entry->setStatus(GSM::Operator::cCurrent);
      found = true;
    } else if (entry->getStatus() == GSM::Operator::cCurrent) {
      entry->setStatus(GSM::Operator::cAvailable);
    }
  }
  return found;
}

void OperatorSelectionImpl::updateCurrentOperator() {
  ServiceLinks& links = ServiceLinks::get();
  auto* current = new (std::nothrow) OperatorImpl(GSM::Operator::cCurrent, links.getInformation(0),
                                                  links.getInformation(1), links.getInformation(2));
  if (current != nullptr) {
    if (!markCurrent(current->getCode()) && list_.size() > 0 && list_.append(current)) {
      current = nullptr;
    }
    delete current;
  }
  setStatus(Selection::cDone);
}

void OperatorSelectionImpl::setNetSelectionMode(int mode, bool silent) {
  mode_ = static_cast<Selection::NetSelectionMode>(mode);
  if (!silent) handlers_.forEach([](Selection& h) { h.eventNetSelectionModeChanged(); });
}

void OperatorSelectionImpl::signalFailure(const GSM::Result& result) {
  handlers_.forEach([&](Selection& h) { h.eventFailure(result); });
}

void OperatorSelectionImpl::reset(bool silent) {
  list_.clear();
  setNetSelectionMode(Selection::cNotSet, silent);
  status_ = Selection::cNoList;
  if (!silent) handlers_.forEach([](Selection& h) { h.eventStatusChanged(); });
}

void OperatorSelectionImpl::setStatus(Selection::Status status) {
  status_ = status;
  handlers_.forEach([](Selection& h) { h.eventStatusChanged(); });
}

void OperatorSelectionImpl::fail(const GSM::Result& result) {
  list_.clear();
  setStatus(Selection::cNoList);
  signalFailure(result);
}

namespace GSM {

EventHandlerList<OperatorSelection>& OperatorSelection::handlerList() { return OperatorSelectionImpl::get()->handlers(); }

OperatorSelection::Status OperatorSelection::getStatus() { return OperatorSelectionImpl::get()->getStatus(); }

Container<Operator*>& OperatorSelection::get() { return OperatorSelectionImpl::get()->getList(); }

OperatorSelection::NetSelectionMode OperatorSelection::getNetSelectionMode() {
  return OperatorSelectionImpl::get()->getNetSelectionMode();
}

Result OperatorSelection::set(int code) { return OperatorSelectionImpl::get()->select(false, code); }

Result OperatorSelection::setAutomaticSelection() { return OperatorSelectionImpl::get()->select(true, -1); }

Result OperatorSelection::setManualSelection() {
  ServiceLinks& links = ServiceLinks::get();
  int code = -1;
  if (ServiceLinks::isRegistered(links.getGsmRegistration())) {
    const int32_t known = OperatorImpl::codeOf(links.getInformation(ServiceLinks::kInformationOperatorCode));
    if (known != 0) code = known;
  }
  return set(code);
}

Result OperatorSelection::query() { return OperatorSelectionImpl::get()->queryList(); }

}  // namespace GSM
