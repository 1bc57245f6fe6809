#include "OperatorSelectionImpl.h"

OperatorSelectionImpl* OperatorSelectionImpl::get() { return nullptr; }

GSM::Result OperatorSelectionImpl::setAutomaticSelection() { return {}; }
GSM::Result OperatorSelectionImpl::set() { return {}; }
GSM::Result OperatorSelectionImpl::query() { return {}; }
void OperatorSelectionImpl::reset() {}
void OperatorSelectionImpl::setSelectionMode(int) {}
void OperatorSelectionImpl::markCurrentOperator() {}
void OperatorSelectionImpl::signalFailure(const GSM::Result&) {}
