/*
 * Pure decisions without windows or library calls: the callers collect statuses, preferences and
 * typed text, and act on the answer.
 */
#include "PhoneStateRules.h"

PhoneStateAction ActionForDeviceStatus(int status) {
  if (status < 2 || status > 16) return PhoneStateAction::Remove;
  switch (status) {
    case 3:
    case 4:
    case 5:
    case 12: return PhoneStateAction::Remove;
    case 9:
    case 16: return PhoneStateAction::Keep;
    default: return PhoneStateAction::Show;
  }
}

bool ShouldShowCellBroadcastDialog(const CellBroadcastCase& c) {
  if (!c.dialogPreference || !c.messageExists) return false;
  if (!c.everyMessage && !c.updatedSinceCreated) return false;
  // Service 1 or 2 with the ticker on suppresses the dialog; with service 13 the ticker setting
  // makes no difference.
  const bool tickerShowsIt = c.tickerPreference && (c.activeService == 1 || c.activeService == 2);
  return !tickerShowsIt;
}

bool IsAcceptableSimCode(const char16_t* code) {
  if (!code) return false;
  int length = 0;
  // "12a4" fails at its third character, while "123" and an empty code get through the loop and
  // fail the length test.
  for (; code[length]; ++length) {
    if (code[length] < u'0' || code[length] > u'9') return false;
  }
  return length >= 4 && length <= 8;
}

StartupStatusView StartupStatusViewFor(int status) {
  switch (status) {
    case 2: return {6017, false, false};   // restarting
    case 6:
    case 7: return {6006, false, true};    // starting up
    case 8:
    case 10: return {6018, false, false};  // waking up
    case 11: return {6007, true, true};    // no SIM
    case 15: return {6016, false, true};   // verifying the code
    // ActionForDeviceStatus() would remove the screen for 20; the operator search passes it
    // straight to ShowPhoneState().
    case 20: return {6019, false, false};  // searching for networks
    default: return {0, false, true};
  }
}
