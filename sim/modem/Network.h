#pragma once
// What the modem knows of the radio network: registration (27.007 +CREG and
// +CGREG states), the operators in reach, the selection mode, signal, band and
// GPRS class.

#include <optional>
#include <string>
#include <vector>

#include "modem/ModemSettings.h"

namespace hdk::sim {

// 27.007 7.2 <stat>.
namespace reg {
inline constexpr int kNotRegistered = 0;
inline constexpr int kHome = 1;
inline constexpr int kSearching = 2;
inline constexpr int kDenied = 3;
inline constexpr int kUnknown = 4;
inline constexpr int kRoaming = 5;
}  // namespace reg

class Network {
public:
  explicit Network(const ModemSettings& s)
      : operators(s.operators), home(s.homeOperator), lac(s.locationAreaCode), cellId(s.cellId),
        rssi(s.signalRssi), ber(s.signalBer), band(s.band), gprsClass(s.gprsClasses.empty() ? "B" : s.gprsClasses.front()) {}

  bool registered() const { return stat == reg::kHome || stat == reg::kRoaming; }

  const OperatorInfo* findOperator(int format, const std::string& name) const {
    for (const auto& op : operators) {
      const std::string& key = format == 0 ? op.longName : format == 1 ? op.shortName : op.numeric;
      if (key == name) return &op;
    }
    return nullptr;
  }
  const OperatorInfo* current() const {
    return registered() ? findOperator(2, currentOperator) : nullptr;
  }
  std::string operatorName(const OperatorInfo& op) const {
    return format == 0 ? op.longName : format == 1 ? op.shortName : op.numeric;
  }

  std::vector<OperatorInfo> operators;
  std::string home;
  std::string lac, cellId;
  int stat = reg::kNotRegistered;
  int gprsStat = reg::kNotRegistered;
  bool coverage = true;           // false while the network is lost
  bool registrationDue = false;   // the search is over, the SIM's files are still being read
  std::string currentOperator;    // numeric code of the serving operator
  int selectionMode = 0;          // +COPS <mode>: 0 automatic, 1 manual, 2 deregistered
  std::string manualOperator;     // numeric, for mode 1
  int format = 0;                 // +COPS <format>: 0 long, 1 short, 2 numeric
  int rssi, ber;
  int band;
  std::string gprsClass;
  int smsService = 3;             // +CGSMS: 3 circuit switched preferred
  // A scan of the operators in reach (+COPS=?) takes a real network many
  // seconds: while held, its answer waits for `ModemCore::finishOperatorScans`.
  bool holdScans = false;
  std::vector<int> heldScans;     // channels whose scan waits
};

}  // namespace hdk::sim
