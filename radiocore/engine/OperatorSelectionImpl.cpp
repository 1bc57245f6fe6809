#include "OperatorSelectionImpl.h"

OperatorSelectionImpl* OperatorSelectionImpl::get() { return nullptr; }

GSM::Result OperatorSelectionImpl::setAutomaticSelection() { return {}; }
GSM::Result OperatorSelectionImpl::set() { return {}; }
GSM::Result OperatorSelectionImpl::query() { return {}; }
