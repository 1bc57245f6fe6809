#pragma once
// Modem-wide settings that decide which unsolicited lines are sent, and the
// state of the jacket's accessories behind the vendor commands.

#include <string>
#include <vector>

namespace hdk::sim {

struct UnsolicitedConfig {
  int creg = 0;       // +CREG <n>
  int cgreg = 0;      // +CGREG <n>
  bool clip = false;  // +CLIP <n>
  bool colp = false;  // +COLP <n>
  bool ccwa = false;  // +CCWA <n>
  bool crc = false;   // +CRC: +CRING instead of RING
  int cusd = 0;       // +CUSD <n>
  bool csmins = false;
  // Vendor indications.
  bool powerIndication = false;     // _QPDI: _QPU / _QPD
  bool batteryIndication = false;   // _QBSI: _QBS
  bool signalIndication = false;    // _QSQI: _QSIGQ
  bool callStatusIndication = false;  // _QBBCCI: _QBBCC
  bool operatorNameIndication = false;  // _QPONI: _QPON
};

struct DeviceStatus {
  int batteryLevel = 80;
  int batteryStatus = 0;
  int speakerLevel = 3;   // +CLVL
  bool muted = false;     // +CMUT
  std::string tonesSent;  // +VTS, in order
  // How long each of tonesSent was played, in tenths of a second; 0: the
  // modem's own length (+VTD=0).
  std::vector<int> toneTenths;
  int toneDuration = 1;   // +VTD, in tenths of a second
  int vibratorLevel = 50; // _QVDC
  bool vibratorRunning = false;
  int clnmiRequests = 0;  // _QCLNMI
  bool powered = true;
  bool crashMarker = false;  // set by a firmware crash, read through the card's attribute memory
  int functionality = 1;     // +CFUN
};

}  // namespace hdk::sim
