#include "PhoneImpl.h"

PhoneImpl* PhoneImpl::get() { return nullptr; }

void PhoneImpl::callConnected() {}
void PhoneImpl::callEnded() {}
void PhoneImpl::callBusy() {}
void PhoneImpl::callStatusIndication(bool) {}
void PhoneImpl::ringIndication(const WCHAR*, int, bool) {}
