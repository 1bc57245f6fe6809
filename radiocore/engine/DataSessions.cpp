#include "DataSessions.h"

#include "Driver.h"

namespace GSM {

void Statistics::startSession(bool) {}

// Whatever the statistics count, the end of a session gives the modem back to
// the library alone: a silent AT channel means a crash again.
void Statistics::endSession() {
  if (Driver* driver = Driver::get()) driver->enableCrashDetection(true);
}

bool Statistics::isDataConnectionActive() { return false; }
void Statistics::init() {}
void Statistics::exit() {}

}  // namespace GSM
