#include <gtest/gtest.h>

#include "DiagnosticTexts.h"

namespace diagnostic {
namespace {

// Each string as its number, so a text shows which strings made it.
std::u16string ids(UINT id) {
  std::string text = "#" + std::to_string(id);
  return std::u16string(text.begin(), text.end());
}

TEST(DiagnosticTexts, TestStepsSelectTheirStrings) {
  struct Case {
    int kind;
    std::u16string error;
    int32_t values[3];
    std::u16string expected;
  } cases[] = {
      {2, u"", {0, 0, 0}, u"#40"},
      {2, u"Timeout", {0, 0, 0}, u"#41\nTimeout"},
      {3, u"", {1, 2, 5}, u"#45\n#47\n#50\n#51"},
      {3, u"", {0, 3, 4}, u"#45\n#48\n#49\n#52"},
      {4, u"", {2, 0, 0}, u"#56"},
      {4, u"", {7, 0, 0}, u"#57"},
      {5, u"", {4, 0, 0}, u"#62"},
      {5, u"", {0, 0, 0}, u"#64"},
      {6, u"", {1, 0, 0}, u"#67\n#6"},
      {6, u"", {5, 0, 0}, u"#67\n#7"},
      {6, u"", {6, 0, 0}, u"#65"},
      {6, u"No SIM", {1, 0, 0}, u"#66\nNo SIM"},
      {7, u"", {1, 0, 0}, u"#70"},
      {8, u"", {0, 0, 0}, u"#72"},
      {9, u"", {0, 0, 0}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(testResultText(c.kind, c.error, c.values, ids), c.expected) << c.kind;
  EXPECT_EQ(softwareResultText(2, ids), u"#28");
  EXPECT_EQ(softwareResultText(-1, ids), u"#31");
  EXPECT_EQ(stepProgress(0), 11);
  EXPECT_EQ(stepProgress(2), 33);
  EXPECT_EQ(stepProgress(8), 100);
}

TEST(DiagnosticTexts, RowsOfTheWindow) {
  EXPECT_EQ(networkText(5, u"Alpha", u"", u"old", ids), u"#7 Alpha");
  EXPECT_EQ(networkText(1, u"Alpha", u"B", u"old", ids), u"Alpha (B)");
  EXPECT_EQ(networkText(1, u"", u"", u"old", ids), u"#9");
  EXPECT_EQ(networkText(0, u"Alpha", u"", u"old", ids), u"#3");
  EXPECT_EQ(networkText(7, u"Alpha", u"", u"old", ids), u"old");
  EXPECT_EQ(batteryText(-1, ids), u"#34");
  EXPECT_EQ(batteryText(0, ids), u"0 %");
  EXPECT_EQ(versionText(u"Build 7", u""), u"Build 7");
  EXPECT_EQ(versionText(u"Build 7", u"2.1"), u"2.1, Build 7");
  EXPECT_EQ(versionText(u"", u"2.1"), u"2.1");
}

TEST(DiagnosticTexts, TheResultsPageJoinsTheResultsWithTheSeparator) {
  EXPECT_EQ(resultsText(u"", u"Soft"), u"\r\nSoft\r\n");
  std::u16string hardware;
  addResult(hardware, u"A\nB");
  addResult(hardware, u"");
  addResult(hardware, u"C");
  const std::u16string line = u"\r\n" + std::u16string(31, u'_') + u"\r\n\r\n";
  EXPECT_EQ(resultsText(hardware, u"Soft"), u"\r\nA\r\nB" + line + u"C" + line + u"Soft\r\n");
  EXPECT_EQ(withCrLf(u"a\r\nb\nc"), u"a\r\nb\r\nc") << "no doubled carriage return";
}

}  // namespace
}  // namespace diagnostic
