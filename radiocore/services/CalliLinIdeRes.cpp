#include "SupplementaryServices.h"

#include <new>

#include "AtCommandsCLIR.h"

namespace GSM {

using Clir = SupplementaryServices::CalliLinIdeRes;

Clir Clir::sImplementation;

Clir::CalliLinIdeRes() {
  handlers_.append(this);
  resetWaitingStatus(true);
}

Clir::~CalliLinIdeRes() = default;

Clir::Status Clir::getStatus() { return sImplementation.status_; }

Result Clir::set(bool restrict) { return Command::submit(new (std::nothrow) AtCommands::CLIR(restrict, false)); }

Result Clir::query() {
  const Result result = Command::submit(new (std::nothrow) AtCommands::CLIR(false, true));
  if (result.isOk()) sImplementation.statusChanged(cQuerying, false);
  return result;
}

void Clir::setStatus(const AtCommands::CLIR& command) {
  const Result& result = command.getResult();
  Status status = command.getStatus();
  if (!result.isOk()) {
    for (int i = 0; i < handlers_.count(); ++i) handlers_.at(i)->eventStatusFailure(result);
    status = cFailed;
  }
  statusChanged(status, false);
}

void Clir::statusChanged(Status status, bool silent) {
  status_ = status;
  if (silent) return;
  for (int i = 0; i < handlers_.count(); ++i) handlers_.at(i)->eventStatusChanged();
}

}  // namespace GSM
