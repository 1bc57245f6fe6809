#include "AtCommandsServiceDone.h"

#include "SupplementaryServicesImpl.h"

namespace AtCommands {

ServiceDone::ServiceDone(int32_t queueChoice) : Command(0, queueChoice, cKeepWhenSilent) {}

void ServiceDone::execute(AtStream&) {}

void ServiceDone::complete() {
  SupplementaryServicesImpl& services = *SupplementaryServicesImpl::get();
  services.setNetworkString(nullptr);
  services.setIdleReason(GSM::SupplementaryServices::cNormalEnd);
  services.setUssdStatus(GSM::SupplementaryServices::cIdle);
  if (!result_.isOk()) services.signalFailure(result_);
  delete this;
}

}  // namespace AtCommands
