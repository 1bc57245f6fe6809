// The quality-of-service pairs of a GPRS connection as its page shows them:
// per parameter a minimum and a requested class (27.007 +CGQMIN/+CGQREQ;
// 0 = subscribed), and the rule that keeps each pair usable.
#pragma once

#include <cstdint>

namespace linkpanel {

enum class QosParameter { Precedence, Delay, Reliability, PeakThroughput, MeanThroughput };

// The combo's item of a stored value and back: mean throughput's "Best
// effort" is item 19 and class 31; every other item is its own value.
int qosItemOfValue(QosParameter parameter, uint32_t value);
uint32_t qosValueOfItem(QosParameter parameter, int item);

// Whether minimum item `m` and requested item `r` go together.
bool qosPairConsistent(QosParameter parameter, int m, int r);

// After the user chose an item in one combo of a pair: when the pair no
// longer goes together, the other combo takes the chosen item.
void reconcileQosPair(QosParameter parameter, bool requestedChanged, int& m, int& r);

}  // namespace linkpanel
