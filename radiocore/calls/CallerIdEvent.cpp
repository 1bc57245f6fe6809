#include "CallerIdEvent.h"

#include "PhoneImpl.h"

CallerIdEvent::CallerIdEvent(const WCHAR* number, int kind) : number_(number), kind_(kind) {}

void CallerIdEvent::dispatch() {
  if (PhoneImpl* phone = PhoneImpl::get()) phone->ringIndication(number_.getText(), kind_, false);
  delete this;
}
