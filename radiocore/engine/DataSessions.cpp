#include "DataSessions.h"

namespace GSM {

void Statistics::startSession(bool) {}
void Statistics::endSession() {}

}  // namespace GSM
