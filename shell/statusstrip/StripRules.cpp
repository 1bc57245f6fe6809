#include "StripRules.h"

namespace statusstrip {
namespace {

constexpr UINT kSignalIcons[4][6] = {{1146, 1141, 1143, 1144, 1142, 1184},
                                     {1176, 1165, 1169, 1173, 1185, 1182},
                                     {1175, 1167, 1171, 1163, 1180, 1178},
                                     {1162, 1166, 1170, 1174, 1179, 1183}};

constexpr UINT kBatteryIcons[2][5] = {{1155, 1154, 1158, 1157, 1156}, {1150, 1151, 1153, 1152, 1145}};

constexpr int kLowLevel = 9;

}  // namespace

int SignalBars(int strength) {
  if (strength <= 0 || strength == 99) return 0;
  if (strength < 4) return 1;
  if (strength < 7) return 2;
  if (strength <= 10) return 3;
  if (strength < 15) return 4;
  return 5;
}

UINT SignalIcon(int mode, int bars) { return kSignalIcons[mode & 3][bars < 0 ? 0 : bars > 5 ? 5 : bars]; }

UINT BatteryIcon(int battery, int index) { return kBatteryIcons[battery == 1 ? 1 : 0][index]; }

std::vector<UINT> PhoneStateIcons(int status) {
  if (status == kStatusReady) return {kPhoneReady};
  if (status == kStatusCallInProgress) return {kPhoneNotReady, kPhoneReady};
  return {kPhoneNotReady};
}

std::vector<UINT> BatteryView::Update(int battery, bool charging, int level) {
  if (charging) {
    if (m_chargingAnimation) return {};
    m_chargingAnimation = true;
    return {BatteryIcon(battery, 1), BatteryIcon(battery, 2), BatteryIcon(battery, 3), BatteryIcon(battery, 4)};
  }
  if (level == m_level && !m_chargingAnimation) return {};
  std::vector<UINT> frames;
  if (level > kLowLevel) {
    frames = {BatteryIcon(battery, level < 30 ? 2 : level < 70 ? 3 : 4)};
  } else if (m_level == kNone || m_level > kLowLevel || m_chargingAnimation) {
    frames = {BatteryIcon(battery, 0), BatteryIcon(battery, 1)};
  }
  m_chargingAnimation = false;
  m_level = level;
  return frames;
}

}  // namespace statusstrip
