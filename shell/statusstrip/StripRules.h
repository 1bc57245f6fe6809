// What the status strip shows for the library's values: the icon tables and
// the rules that pick from them, apart from the window for the tests.
#pragma once

#include <vector>

#include "win32/types.h"

namespace statusstrip {

// The menu of the tap and its commands.
inline constexpr UINT kMenu = 1129;
inline constexpr UINT kOpenLauncher = 1100;
inline constexpr UINT kOpenPhoneBook = 1101;
inline constexpr UINT kOpenVoice = 1130;
inline constexpr UINT kOpenSms = 1131;
inline constexpr UINT kOpenControlPanel = 1132;

// Phone-state icons.
inline constexpr UINT kPhoneNotReady = 1148;
inline constexpr UINT kPhoneReady = 1147;

// Device statuses the phone-state icon tells apart.
inline constexpr int kStatusReady = 17;
inline constexpr int kStatusCallInProgress = 18;

// Signal-icon mode bits.
inline constexpr int kModeGprs = 1;
inline constexpr int kModeUnread = 2;

// Bars 0 to 5 for the library's signal strength (0 to 31, 99 not known).
int SignalBars(int strength);
UINT SignalIcon(int mode, int bars);
// The battery table's icon by index (0, 1 low frames; 2 below 30 %; 3 up to
// 69 %; 4 from 70 %); battery 0 is the handheld's, 1 the jacket's.
UINT BatteryIcon(int battery, int index);
// The phone-state frames for a device status.
std::vector<UINT> PhoneStateIcons(int status);

// One battery's icon as the events move it on.
class BatteryView {
 public:
  // The frames to show after an event, or nothing when the shown icon stays.
  std::vector<UINT> Update(int battery, bool charging, int level);

 private:
  // No level was shown yet: the first one below 10 % starts the low-battery
  // animation as a drop from above would.
  static constexpr int kNone = -1;
  int m_level = kNone;
  bool m_chargingAnimation = false;
};

}  // namespace statusstrip
