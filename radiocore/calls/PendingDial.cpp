/*
 * Turns a contact into an outgoing call, a service operation or a deferred request. dial() first
 * asks checkPending() whether to go on, then stores the contact, so that a request made during the
 * network search can be run later from the stored copy. Text that parses as a service string is
 * executed before any call object exists. Whatever gets past the decision ends with clear(), so
 * one request is not dialled twice.
 */
#include "PendingDial.h"

#include "AtCommandsDial.h"
#include "CallCodes.h"
#include "CallImpl.h"
#include "CallLinks.h"
#include "ContactNumber.h"
#include "MainPreferencesImpl.h"
#include "ServiceString.h"
#include "SupplementaryServices.h"

PendingDial& PendingDial::instance() {
  static PendingDial dial;
  return dial;
}

void PendingDial::clear() {
  pending_ = false;
  contact_.reset();
}

int PendingDial::checkPending(bool runPending) {
  if (runPending) {
    if (!pending_) return 0;
    // Only the flag is dropped here; the contact stays, as dial() still needs it.
    pending_ = false;
    return 2;
  }
  if (CallLinks::get().getGsmRegistration() != CallLinks::kSearching) return 2;
  pending_ = true;
  return 1;
}

GSM::Result PendingDial::dial(bool runPending, GSM::Contact* contact) {
  GSM::Result result(CallCodes::kCannotMakeCall);
  const int decision = checkPending(runPending);
  // Stored even when the decision was to defer. A second request during the search replaces the
  // first, so the newest is the one dialled.
  if (!runPending && contact != nullptr) contact_ = std::make_unique<ContactImpl>(contact);
  if (decision != 2 || !contact_) return result;

  const WCHAR* text = defaultNumberOf(*contact_);
  bool hide = false;
  if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) hide = preferences->getHideOwnNumber();
  StringBuffer number;
  number.assign(text != nullptr ? text : u"");

  ServiceString service;
  if (text != nullptr && service.parse(text, true)) {
    if (GSM::SupplementaryServices::execute(text, true)) {
      clear();
      return result;
    }
    if (service.code != GSM::SupplementaryServices::cClir || text[service.length] == 0) {
      // A service string that was not taken is never dialled as a number:
      // its digits may be PIN or PUK codes.
      clear();
      return result;
    }
    // The temporary mode of the restriction: "#31#" invokes it for this
    // call (own number hidden), "*31#" suppresses it.
    hide = service.action == GSM::SupplementaryServices::cDeactivation;
    // With "#31#12345" the parsed prefix is 4 characters long, which leaves "12345" to dial with
    // the own number hidden.
    number.assign(text + service.length);
  }

  // The call must be built before clear(), which destroys the contact it is built from.
  auto* call = new CallImpl(*contact_, GSM::Call::cOutgoing, 0);
  clear();
  GSM::Result submitted = Command::submit(new AtCommands::Dial(call, number.getText(), hide));
  result = submitted;
  if (!submitted.isOk()) return result(CallCodes::kNotEnoughMemory, GSM::Result::cStringId);
  CallLinks& links = CallLinks::get();
  const int status = links.getDeviceStatus();
  // The phone service is started only after the dial was accepted, and its outcome does not alter
  // the result returned.
  if ((status == CallLinks::kStatusReady || status == CallLinks::kStatusCallInProgress) &&
      links.isServiceAvailable(CallLinks::kPhoneService)) {
    links.executeService(CallLinks::kPhoneService);
  }
  return result;
}
