// Which device statuses cover the screen with a phone-state screen, and when
// a cell-broadcast message gets a dialog of its own.
#pragma once

enum class PhoneStateAction { Remove, Keep, Show };

// 3, 4, 5, 12 and statuses outside 2 to 16 remove the screen; 9 and 16 leave
// it as it is; the others show it.
PhoneStateAction ActionForDeviceStatus(int status);

struct CellBroadcastCase {
  bool dialogPreference = false;     // show a dialog for cell-broadcast messages
  bool messageExists = false;        // the channel holds a complete message
  bool everyMessage = false;         // a dialog for every message, not only updates
  bool updatedSinceCreated = false;  // the message's last update differs from its creation
  bool tickerPreference = false;     // the message ticker is on
  int activeService = 13;            // GSM::getActiveService()
};

// The ticker of the phone (service 1) and of the SMS module (2) already shows
// the message when it is on.
bool ShouldShowCellBroadcastDialog(const CellBroadcastCase& c);

// A PIN, PUK or new PIN the SIM can take: 4 to 8 characters, digits only.
// The keypad types '*' and '#' too, and a keyboard anything; only digits go
// on to the library and the modem's command line.
bool IsAcceptableSimCode(const char16_t* code);

// What the start-up status page shows for a device status.
struct StartupStatusView {
  unsigned textId = 0;  // 0: no text
  bool sos = false;
  bool cancel = true;
};
StartupStatusView StartupStatusViewFor(int status);
