#include "SmsServiceImpl.h"

SmsServiceImpl* SmsServiceImpl::get() { return nullptr; }

void SmsServiceImpl::requestModemSettings() {}
void SmsServiceImpl::setSimUnchanged(bool) {}
