#include "SimBench.h"

#include "win32/user.h"

void runDriver(Driver& driver) {
  for (int round = 0; round < 50; ++round) {
    const bool served = driver.serveQueues();
    bool dispatched = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
      dispatched = true;
    }
    if (!served && !dispatched && EventReceiver::get().queuedEventCount() == 0 &&
        EventReceiver::get().pendingCount() == 0) {
      return;
    }
  }
}

std::string simEntry(GSM::SimFolder* folder, int position) {
  GSM::Contact* entry = folder->get(position);
  if (entry == nullptr) return "<missing>";
  const std::u16string number = entry->getName(0, 1, false, nullptr);
  if (number.empty()) return "";
  std::string text;
  for (char16_t c : std::u16string(entry->getName(3, 0, false, nullptr))) text += static_cast<char>(c);
  text += '|';
  for (char16_t c : number) text += static_cast<char>(c);
  return text;
}
