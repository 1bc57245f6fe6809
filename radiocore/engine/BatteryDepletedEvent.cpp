#include "BatteryDepletedEvent.h"

#include "EndOfProgram.h"
#include "Io.h"

void BatteryDepletedEvent::dispatch() {
  GSM::Io::showErrorMessage(u"The battery of the Halcyon Deck is completely depleted. HDX will terminate.");
  postQuitToMainThread();
  delete this;
}
