#include "RecordingActions.h"

#include <typeinfo>

#include "BatteryDepletedEvent.h"
#include "BatteryEvent.h"
#include "CallProgressEvent.h"
#include "CallerIdEvent.h"
#include "CbMessageEvent.h"
#include "DeviceStatusEvent.h"
#include "NetStatusEvent.h"
#include "NewMessageEvent.h"
#include "OperatorNameEvent.h"
#include "SignalEvent.h"
#include "SimToolkitEvent.h"
#include "StatusReportEvent.h"
#include "UssdEvent.h"

std::string narrow(const WCHAR* text) {
  std::string bytes;
  for (; text != nullptr && *text != 0; ++text) bytes += static_cast<char>(*text);
  return bytes;
}

namespace {

std::string describe(Event* event) {
  auto n = [](int value) { return std::to_string(value); };
  if (auto* e = dynamic_cast<CallerIdEvent*>(event)) return "CallerId " + narrow(e->getNumber()) + "," + n(e->getKind());
  if (auto* e = dynamic_cast<CallProgressEvent*>(event)) return "CallProgress " + n(e->getCode());
  if (auto* e = dynamic_cast<NetStatusEvent*>(event)) return "NetStatus " + n(e->getNetwork()) + "," + n(e->getStatus());
  if (auto* e = dynamic_cast<DeviceStatusEvent*>(event)) return "DeviceStatus " + n(e->getStatus());
  if (auto* e = dynamic_cast<BatteryEvent*>(event)) return "Battery " + n(e->getFirst()) + "," + n(e->getSecond());
  if (auto* e = dynamic_cast<SignalEvent*>(event)) return "Signal " + n(e->getFirst()) + "," + n(e->getSecond());
  if (auto* e = dynamic_cast<UssdEvent*>(event)) return "Ussd " + n(e->getMode()) + "," + narrow(e->getText());
  if (auto* e = dynamic_cast<CbMessageEvent*>(event)) return "CbMessage " + n(e->isStored()) + "," + n(e->getChannel());
  if (auto* e = dynamic_cast<StatusReportEvent*>(event)) {
    return "StatusReport " + n(e->getStatus()) + "," + narrow(e->getRecipient()) + "," + n(e->getReference());
  }
  if (auto* e = dynamic_cast<SimToolkitEvent*>(event)) {
    std::string text = "Toolkit " + n(e->getType());
    if (const SimToolkitCommand* command = e->getCommand()) {
      text += " [" + n(command->type) + "," + narrow(command->text.getText()) + "," +
              narrow(command->defaultText.getText()) + "]";
    }
    return text;
  }
  if (dynamic_cast<NewMessageEvent*>(event)) return "NewMessage";
  if (dynamic_cast<OperatorNameEvent*>(event)) return "OperatorName";
  if (dynamic_cast<BatteryDepletedEvent*>(event)) return "BatteryDepleted";
  return typeid(*event).name();
}

}  // namespace

void RecordingActions::post(Event* event) {
  record(describe(event));
  if (forward) {
    Event::post(event);
  } else {
    delete event;
  }
}

bool RecordingActions::storeBroadcastPage(int serialNumber, int channel, int codingScheme, int page, int pages,
                                          const WCHAR* text) {
  record("Page " + std::to_string(serialNumber) + "," + std::to_string(channel) + "," + std::to_string(codingScheme) +
         "," + std::to_string(page) + "," + std::to_string(pages) + "," + narrow(text));
  return true;
}
