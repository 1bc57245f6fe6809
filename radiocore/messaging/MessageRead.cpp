/*
 * Hands the SIM index on to SmsImpl, which starts the read.
 */
#include "MessageRead.h"

#include "SmsImpl.h"

void submitMessageRead(int index) { SmsImpl::startRead(index, true, false); }
