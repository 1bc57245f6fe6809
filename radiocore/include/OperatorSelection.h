// The networks the modem can see, selecting one by its numeric code or
// leaving the choice to the modem, and the state of these operations.
// Requests made while the modem searches for a network wait until the
// registration changes. A client derives to follow the state; constructing
// one registers it.
#pragma once

#include <cstdint>

#include "Container.h"
#include "EventHandlerList.h"
#include "Operator.h"
#include "Result.h"

namespace GSM {

class OperatorSelection : public RegisteredHandler<OperatorSelection> {
 public:
  enum Status : int32_t { cNoList = 0, cSearching = 1, cSelecting = 2, cDone = 3 };
  // The "+COPS" <mode>: 0 automatic, 1 manual; 5 not known yet.
  enum NetSelectionMode : int32_t { cAutomatic = 0, cManual = 1, cNotSet = 5 };

  static Status getStatus();
  // Entries stay valid until the list is next replaced or cleared.
  static Container<Operator*>& get();
  static NetSelectionMode getNetSelectionMode();
  static Result set(int code);
  static Result setAutomaticSelection();
  // Manual selection of the network the modem is registered on.
  static Result setManualSelection();
  static Result query();

  OperatorSelection() = default;
  OperatorSelection(const OperatorSelection&) = default;
  OperatorSelection& operator=(const OperatorSelection&) = default;
  virtual ~OperatorSelection() = default;

  virtual void eventStatusChanged() {}
  virtual void eventFailure(const Result&) {}
  virtual void eventNetSelectionModeChanged() {}

  static EventHandlerList<OperatorSelection>& handlerList();
};

}  // namespace GSM
