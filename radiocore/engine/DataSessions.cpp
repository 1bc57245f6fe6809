#include "DataSessions.h"

namespace GSM {

void Statistics::startSession(bool) {}
void Statistics::endSession() {}
bool Statistics::isDataConnectionActive() { return false; }
void Statistics::init() {}
void Statistics::exit() {}

}  // namespace GSM
