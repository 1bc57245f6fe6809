#include "NetworkServicesLink.h"

#include "CallBarringImpl.h"
#include "CallForwardingImpl.h"
#include "CallWaitingImpl.h"
#include "OperatorSelectionImpl.h"

void resetNetworkServiceStates() {
  CallBarringImpl::get().reset();
  CallForwardingImpl::get().reset();
  CallWaitingImpl::get().reset();
  OperatorSelectionImpl::get()->reset(false);
}

void setOperatorSelectionMode(int mode) { OperatorSelectionImpl::get()->setNetSelectionMode(mode, false); }

void markCurrentOperator() { OperatorSelectionImpl::get()->updateCurrentOperator(); }

void reportOperatorQueryFailure(const GSM::Result& failure) { OperatorSelectionImpl::get()->signalFailure(failure); }
