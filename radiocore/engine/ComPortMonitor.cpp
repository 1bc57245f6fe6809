#include "ComPortMonitor.h"

ComPortMonitor& ComPortMonitor::get() {
  static ComPortMonitor monitor;
  return monitor;
}

GSM::Result ComPortMonitor::start() { return GSM::Result(); }
void ComPortMonitor::stopAndWait() {}
void ComPortMonitor::authorize(bool) {}
