#include "SimToolkitImpl.h"

SimToolkitImpl* SimToolkitImpl::get() { return nullptr; }

void SimToolkitImpl::clearMainMenu() {}
void SimToolkitImpl::setPendingCommand(const SimToolkitCommand*) {}
GSM::Result SimToolkitImpl::fetchCommand(int) { return {}; }
