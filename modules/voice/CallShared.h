// Small call and contact functions the module's views share.
#pragma once

#include <cstdint>

#include "Call.h"
#include "Contact.h"
#include "afx/CString.h"

// The GSM registration is home (1) or roaming (5).
bool IsNetworkReady();
// Some call index 1 to 7 is in that state.
bool HasCallInState(int state);
bool HasAnyCall();
// "Full Name (kind)", or the number for a contact without a name; empty
// for none.
CString GetContactDisplayText(GSM::Contact* contact);
// "Number withheld" or "Unknown Caller" by the call's presentation.
CString GetCallerIdText(GSM::Call* call);
bool IsDialChar(WCHAR c);
// A file time as one number; the start of a call.
uint64_t TimeOf(const FILETIME& time);
uint64_t TimeOf(GSM::Call* call);
// The contact's number and name texts the views show.
CString ContactNumber(GSM::Contact* contact);
CString ContactName(GSM::Contact* contact, int numberStyle);
