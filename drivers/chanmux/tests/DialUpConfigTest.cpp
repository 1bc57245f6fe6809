#include <gtest/gtest.h>

#include "DialUpConfig.h"
#include "DialUpRecords.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> records) {
  std::vector<uint8_t> out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

TEST(PrvFile, FindsTheEntryByItsWholeIndex) {
  const auto file = join({prvRecord(1, u"Work"), prvRecord(259, u"Roaming"), prvRecord(3, u"Internet"),
                          prvRecord(7, u"Broken", false), prvRecord(8, u"")});
  EXPECT_EQ(findEntryName(file, 3), u"Internet");
  EXPECT_EQ(findEntryName(file, 259), u"Roaming");
  EXPECT_EQ(findEntryName(file, 1), u"Work");
  EXPECT_EQ(findEntryName(file, 4), std::nullopt);
  EXPECT_EQ(findEntryName(file, 7), std::nullopt);  // name runs to the end of its record
  EXPECT_EQ(findEntryName(file, 8), std::nullopt);
  EXPECT_EQ(findEntryName({}, 1), std::nullopt);
}

TEST(PrvFile, ATruncatedLastRecordIsNotRead) {
  auto file = join({prvRecord(1, u"Work"), prvRecord(2, u"Internet")});
  file.resize(82 + 20);  // the second record's name is cut off
  EXPECT_EQ(findEntryName(file, 2), std::nullopt);
  EXPECT_EQ(findEntryName(file, 1), u"Work");
}

TEST(DeviceConfig, GivesTheContextAndQualityLines) {
  auto config = parseDeviceConfig(devCfg(1, u"internet"));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->kind, kGprsEntryKind);
  EXPECT_EQ(gprsContextLine(*config), "AT+CGDCONT=1,,\"internet\"\r");
  EXPECT_EQ(gprsQualityLine(*config), "AT+CGQMIN=1,,,,,;+CGQREQ=1,,,,,\r");

  config = parseDeviceConfig(devCfg(1, u"web.provider.example", {1, 2, 3, 4, 5}, {0, 4, 0, 9, 31}));
  ASSERT_TRUE(config);
  EXPECT_EQ(gprsQualityLine(*config), "AT+CGQMIN=1,1,2,3,4,5;+CGQREQ=1,,4,,9,31\r");

  // Only the fields that are read need to be there.
  auto shortest = devCfg(0, u"");
  shortest.resize(244);
  config = parseDeviceConfig(shortest);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->kind, 0u);
  EXPECT_EQ(gprsContextLine(*config), "AT+CGDCONT=1,,\"\"\r");
}

TEST(DeviceConfig, RefusesMalformedValues) {
  auto shortValue = devCfg(1, u"internet");
  shortValue.resize(243);
  auto longValue = devCfg(1, u"internet");
  longValue.resize(645);
  auto unterminated = devCfg(1, std::u16string(100, u'a'));
  struct Case {
    const char* name;
    std::vector<uint8_t> value;
    DeviceConfigError error;
  };
  const Case cases[] = {
      {"too short for the QoS values", shortValue, DeviceConfigError::WrongSize},
      {"longer than the applet writes", longValue, DeviceConfigError::WrongSize},
      {"APN without terminator", unterminated, DeviceConfigError::ApnUnterminated},
      {"quote in the APN", devCfg(1, u"a\";+CFUN=0;\"b"), DeviceConfigError::ApnNotText},
      {"line end in the APN", devCfg(1, u"a\rATD123"), DeviceConfigError::ApnNotText},
      {"non-ASCII APN", devCfg(1, u"caf\u00e9"), DeviceConfigError::ApnNotText},
  };
  for (const auto& c : cases) {
    DeviceConfigError error{};
    EXPECT_FALSE(parseDeviceConfig(c.value, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace
}  // namespace chanmux
