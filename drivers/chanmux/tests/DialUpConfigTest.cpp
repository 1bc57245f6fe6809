#include <gtest/gtest.h>

#include "DialUpConfig.h"

namespace chanmux {
namespace {

// Byte forms as the connection settings applet writes them.
std::vector<uint8_t> prvRecord(uint16_t index, const std::u16string& name, bool terminated = true) {
  std::vector<uint8_t> record(82, 0);
  record[0] = static_cast<uint8_t>(index & 0xFF);
  record[1] = static_cast<uint8_t>(index >> 8);
  for (size_t i = 0; i < name.size() && 2 + 2 * i + 1 < record.size(); ++i) {
    record[2 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    record[3 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
  }
  if (!terminated)
    for (size_t i = 2 + 2 * name.size(); i < record.size(); ++i) record[i] = 'x';
  return record;
}

void put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> devCfg(uint32_t kind, const std::u16string& apn, std::array<uint32_t, 5> minimum = {},
                            std::array<uint32_t, 5> requested = {}) {
  std::vector<uint8_t> v(644, 0);
  put32(v, 0, kind);
  for (size_t i = 0; i < apn.size() && 4 + 2 * i + 1 < 204; ++i) {
    v[4 + 2 * i] = static_cast<uint8_t>(apn[i] & 0xFF);
    v[5 + 2 * i] = static_cast<uint8_t>(apn[i] >> 8);
  }
  for (size_t i = 0; i < 5; ++i) {
    put32(v, 204 + 4 * i, minimum[i]);
    put32(v, 224 + 4 * i, requested[i]);
  }
  return v;
}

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
