#include "QosRules.h"

namespace linkpanel {
namespace {

constexpr int kBestEffortDelay = 4;
constexpr int kBestEffortMeanItem = 19;
constexpr uint32_t kBestEffortMeanClass = 31;

}  // namespace

int qosItemOfValue(QosParameter parameter, uint32_t value) {
  if (parameter == QosParameter::MeanThroughput && value == kBestEffortMeanClass) return kBestEffortMeanItem;
  return static_cast<int>(value);
}

uint32_t qosValueOfItem(QosParameter parameter, int item) {
  if (parameter == QosParameter::MeanThroughput && item == kBestEffortMeanItem) return kBestEffortMeanClass;
  return item < 0 ? 0u : static_cast<uint32_t>(item);
}

bool qosPairConsistent(QosParameter parameter, int m, int r) {
  switch (parameter) {
    case QosParameter::Precedence:
    case QosParameter::Reliability:
      return r != 0 && r <= m;
    case QosParameter::Delay:
      return r != 0 && m != kBestEffortDelay && r <= m;
    case QosParameter::PeakThroughput:
      return m != 0 && r >= m;
    case QosParameter::MeanThroughput:
      return m != 0 && r != kBestEffortMeanItem && r >= m;
  }
  return true;
}

void reconcileQosPair(QosParameter parameter, bool requestedChanged, int& m, int& r) {
  if (qosPairConsistent(parameter, m, r)) return;
  if (requestedChanged) m = r;
  else r = m;
}

}  // namespace linkpanel
