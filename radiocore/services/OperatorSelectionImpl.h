// The operator list, the selection status and mode, the requests held back
// while the modem searches for a network, and the operator-selection
// handlers. The engine runs the held-back requests when the GSM registration
// changes to anything but searching.
#pragma once

#include "OperatorList.h"
#include "OperatorSelection.h"

namespace AtCommands {
class COPS;
class COPSList;
}  // namespace AtCommands

class OperatorSelectionImpl {
 public:
  // The one object; never null.
  static OperatorSelectionImpl* get();

  GSM::OperatorSelection::Status getStatus() const { return status_; }
  GSM::OperatorSelection::NetSelectionMode getNetSelectionMode() const { return mode_; }
  OperatorList& getList() { return list_; }

  // Fresh requests of the API.
  GSM::Result select(bool automatic, int code);
  GSM::Result queryList();

  // The held-back requests, each run when it is held back; a Result without
  // a command number says nothing was queued.
  GSM::Result setAutomaticSelection();
  GSM::Result set();
  GSM::Result query();

  void onSelectionResult(const AtCommands::COPS& command);
  void onListResult(AtCommands::COPSList& command);
  // After the signal-and-operator query read the current operator into the
  // device's texts.
  void updateCurrentOperator();
  void setNetSelectionMode(int mode, bool silent);
  void signalFailure(const GSM::Result& result);
  void reset(bool silent);
  // The entry with the code becomes current and a current other one
  // available; false when no entry has the code.
  bool markCurrent(int32_t code);
  // How many digits a code is written with: as the list gave it, else the
  // fewest a code has.
  int digitsOf(int32_t code);

  EventHandlerList<GSM::OperatorSelection>& handlers() { return handlers_; }

 private:
  // What a request does: nothing, wait, run a held-back one, run now.
  enum Gate { cNothing = 0, cHeldBack = 1, cRunHeld = 2, cRunNow = 3 };

  OperatorSelectionImpl() { reset(true); }
  Gate checkPending(bool heldRun, GSM::OperatorSelection::Status leadsTo, bool& flag);
  GSM::Result runSelection(bool automatic, int code, bool heldRun);
  GSM::Result runList(bool heldRun);
  void setStatus(GSM::OperatorSelection::Status status);
  void fail(const GSM::Result& result);

  OperatorList list_;
  GSM::OperatorSelection::Status status_ = GSM::OperatorSelection::cNoList;
  GSM::OperatorSelection::NetSelectionMode mode_ = GSM::OperatorSelection::cNotSet;
  bool heldList_ = false;
  bool heldAutomatic_ = false;
  bool heldManual_ = false;
  int heldCode_ = -1;
  EventHandlerList<GSM::OperatorSelection> handlers_;
};
