#include "NoNetworkService.h"

#include "ServiceErrors.h"
#include "ServiceLinks.h"

void mapNoNetworkService(GSM::Result& result) {
  if (result.source() != GSM::Result::cCmeError || result.errorCode() != kCmeNoNetworkService) return;
  if (ServiceLinks::isRegistered(ServiceLinks::get().getGsmRegistration())) return;
  result(ServiceErrors::kNotRegistered, GSM::Result::cStringId);
}
