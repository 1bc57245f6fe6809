#include "QosRules.h"

#include <gtest/gtest.h>

namespace linkpanel {
namespace {

TEST(QosRules, AChangedComboPullsTheOtherAlongWhenThePairBreaks) {
  using P = QosParameter;
  struct Case {
    P parameter;
    bool requestedChanged;
    int m, r;
    int expectedM, expectedR;
  };
  const Case cases[] = {
      {P::Precedence, true, 1, 3, 3, 3},       // requested Low while minimum is High
      {P::Precedence, true, 2, 0, 0, 0},       // requested Subscribed
      {P::Precedence, true, 3, 2, 3, 2},       // fine as it is
      {P::Precedence, false, 1, 2, 1, 1},      // minimum raised above the request
      {P::Delay, true, 4, 1, 1, 1},            // minimum best effort
      {P::Delay, true, 3, 2, 3, 2},
      {P::Reliability, false, 5, 0, 5, 5},
      {P::PeakThroughput, true, 4, 2, 2, 2},   // requested below the minimum
      {P::PeakThroughput, false, 0, 3, 0, 0},  // minimum subscribed
      {P::PeakThroughput, true, 2, 9, 2, 9},
      {P::MeanThroughput, true, 5, 19, 19, 19},  // requested best effort
      {P::MeanThroughput, true, 5, 18, 5, 18},
  };
  for (const auto& c : cases) {
    int m = c.m, r = c.r;
    reconcileQosPair(c.parameter, c.requestedChanged, m, r);
    EXPECT_EQ(m, c.expectedM) << static_cast<int>(c.parameter) << " " << c.m << "/" << c.r;
    EXPECT_EQ(r, c.expectedR) << static_cast<int>(c.parameter) << " " << c.m << "/" << c.r;
  }
}

TEST(QosRules, MeanBestEffortIsClassThirtyOne) {
  EXPECT_EQ(qosValueOfItem(QosParameter::MeanThroughput, 19), 31u);
  EXPECT_EQ(qosItemOfValue(QosParameter::MeanThroughput, 31), 19);
  EXPECT_EQ(qosValueOfItem(QosParameter::MeanThroughput, 18), 18u);
  EXPECT_EQ(qosValueOfItem(QosParameter::PeakThroughput, 9), 9u);
  EXPECT_EQ(qosItemOfValue(QosParameter::Delay, 4), 4);
}

}  // namespace
}  // namespace linkpanel
