#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDevice.h"
#include "win32/errors.h"
#include "win32/ras.h"
#include "win32/registry.h"

namespace {

struct ChildResult {
  int exitCode;
  std::string output;
};

ChildResult runClient(std::vector<std::string> arguments) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    std::vector<char*> argv{const_cast<char*>(RAS_CLIENT_PATH)};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(RAS_CLIENT_PATH, argv.data());
    _exit(127);
  }
  close(fds[1]);
  ChildResult result{-1, {}};
  char c;
  while (read(fds[0], &c, 1) == 1) result.output += c;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

RASENTRY gprsEntry(const std::u16string& number) {
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  entry.dwfOptions = RASEO_SwCompression | RASEO_IpHeaderCompression | RASEO_RemoteDefaultGateway;
  entry.dwfNetProtocols = RASNP_Ip;
  entry.dwFramingProtocol = RASFP_Ppp;
  number.copy(entry.szLocalPhoneNumber, RAS_MaxPhoneNumber);
  std::u16string(u"modem").copy(entry.szDeviceType, RAS_MaxDeviceType);
  std::u16string(u"Velmor Halcyon Deck").copy(entry.szDeviceName, RAS_MaxDeviceName);
  return entry;
}

DWORD put(const std::u16string& name, RASENTRY entry) {
  return RasSetEntryProperties(nullptr, name.c_str(), &entry, sizeof entry, nullptr, 0);
}

std::u16string numberOf(const std::u16string& name) {
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD size = sizeof entry;
  if (RasGetEntryProperties(nullptr, name.c_str(), &entry, &size, nullptr, nullptr) != ERROR_SUCCESS) return u"-";
  return entry.szLocalPhoneNumber;
}

bool hasValue(const std::u16string& name, const WCHAR* value) {
  HKEY key = nullptr;
  std::u16string path = u"Comm\\RasBook\\" + name;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool found = RegQueryValueExW(key, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

void setValue(const std::u16string& name, const WCHAR* value, DWORD data) {
  HKEY key = nullptr;
  std::u16string path = u"Comm\\RasBook\\" + name;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

class RasTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device_;
};

TEST_F(RasTest, EntryWrittenByOneProcessIsReadByAnother) {
  ASSERT_EQ(runClient({"write", "My GPRS Connection", "GPRS3"}).exitCode, 0);
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD size = 3276;
  BYTE info[252] = {};
  DWORD infoSize = sizeof info;
  ASSERT_EQ(RasGetEntryProperties(nullptr, u"My GPRS Connection", &entry, &size, info, &infoSize), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(entry.szLocalPhoneNumber), u"GPRS3");
  EXPECT_EQ(std::u16string(entry.szDeviceName), u"Velmor Halcyon Deck");
  EXPECT_EQ(entry.dwfOptions, 0x218u);
  ASSERT_EQ(infoSize, 4u);
  EXPECT_EQ(std::vector<BYTE>(info, info + 4), (std::vector<BYTE>{1, 2, 3, 4}));

  ASSERT_EQ(put(u"Office", gprsEntry(u"0123")), ERROR_SUCCESS);
  auto read = runClient({"read", "Office"});
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.output, "0123|Velmor Halcyon Deck|536\n");
}

TEST_F(RasTest, EveryFieldSurvivesTheRoundTripAndOtherValuesOfTheKeyStay) {
  RASENTRY written = gprsEntry(u"+441234567890");
  written.dwfOptions |= RASEO_SpecificIpAddr | RASEO_SpecificNameServers;
  written.dwCountryID = 44;
  written.dwCountryCode = 44;
  std::u16string(u"0207").copy(written.szAreaCode, RAS_MaxAreaCode);
  written.ipaddr = {10, 0, 0, 2};
  written.ipaddrDns = {192, 168, 1, 1};
  written.ipaddrDnsAlt = {192, 168, 1, 2};
  written.ipaddrWins = {172, 16, 0, 1};
  written.ipaddrWinsAlt = {172, 16, 0, 2};
  written.dwFramingProtocol = RASFP_Slip;
  ASSERT_EQ(put(u"GSM", written), ERROR_SUCCESS);
  setValue(u"GSM", u"CreatedByHDC", 1);

  written.szLocalPhoneNumber[1] = u'3';  // saved again
  ASSERT_EQ(put(u"GSM", written), ERROR_SUCCESS);
  RASENTRY read;
  std::memset(&read, 0xAB, sizeof read);
  read.dwSize = sizeof read;
  DWORD size = sizeof read;
  ASSERT_EQ(RasGetEntryProperties(nullptr, u"GSM", &read, &size, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  EXPECT_TRUE(hasValue(u"GSM", u"CreatedByHDC"));
}

TEST_F(RasTest, EnumerationAsksForRoomThenListsTheBooksEntriesOnly) {
  DWORD bytes = 0, count = 0;
  RASENTRYNAME one[1] = {};
  one[0].dwSize = sizeof(RASENTRYNAME);
  bytes = sizeof one;
  EXPECT_EQ(RasEnumEntries(nullptr, nullptr, one, &bytes, &count), ERROR_SUCCESS);
  EXPECT_EQ(count, 0u);

  for (auto name : {u"A", u"B", u"C"}) ASSERT_EQ(put(name, gprsEntry(u"1")), ERROR_SUCCESS);
  setValue(u"NotAnEntry", u"CreatedByHDC", 1);  // a program's key without the book's values

  bytes = sizeof one;
  EXPECT_EQ(RasEnumEntries(nullptr, nullptr, one, &bytes, &count), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(bytes, 3 * 48u);
  EXPECT_EQ(count, 3u);

  std::vector<RASENTRYNAME> all(bytes / 48);
  all[0].dwSize = 48;
  ASSERT_EQ(RasEnumEntries(nullptr, nullptr, all.data(), &bytes, &count), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  for (const auto& record : all) names.emplace_back(record.szEntryName);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"C"}));

  all[0].dwSize = 44;
  EXPECT_EQ(RasEnumEntries(nullptr, nullptr, all.data(), &bytes, &count), ERROR_INVALID_SIZE);
}

TEST_F(RasTest, GetEntryPropertiesReportsMissingEntriesAndShortBuffers) {
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD size = sizeof entry;
  EXPECT_EQ(RasGetEntryProperties(nullptr, u"None", &entry, &size, nullptr, nullptr), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);

  RASENTRY written = gprsEntry(u"GPRS1");
  BYTE info[276] = {7};
  ASSERT_EQ(RasSetEntryProperties(nullptr, u"E", &written, sizeof written, info, sizeof info), ERROR_SUCCESS);
  BYTE small[252];
  DWORD infoSize = sizeof small;
  EXPECT_EQ(RasGetEntryProperties(nullptr, u"E", &entry, &size, small, &infoSize), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(infoSize, 276u);
  size = 100;
  EXPECT_EQ(RasGetEntryProperties(nullptr, u"E", &entry, &size, nullptr, nullptr), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 3276u);
  entry.dwSize = 12;
  EXPECT_EQ(RasGetEntryProperties(nullptr, u"E", &entry, &size, nullptr, nullptr), ERROR_INVALID_SIZE);
  written.dwSize = 12;
  EXPECT_EQ(put(u"F", written), ERROR_INVALID_SIZE);
  EXPECT_EQ(RasValidateEntryName(nullptr, u"F"), ERROR_SUCCESS);  // nothing was written
}

TEST_F(RasTest, NamesAreValidatedAndEntriesRenamedWithTheirKeysValues) {
  ASSERT_EQ(put(u"My GSM Connection", gprsEntry(u"1")), ERROR_SUCCESS);
  ASSERT_EQ(put(u"Other", gprsEntry(u"2")), ERROR_SUCCESS);
  setValue(u"My GSM Connection", u"CreatedByHDC", 1);

  EXPECT_EQ(RasValidateEntryName(nullptr, u"my gsm connection"), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RasValidateEntryName(nullptr, u"My GSM Connection 1"), ERROR_SUCCESS);
  EXPECT_EQ(RasValidateEntryName(nullptr, u"..\\Software"), ERROR_INVALID_NAME);
  EXPECT_EQ(put(u"..\\Software", gprsEntry(u"3")), ERROR_INVALID_NAME);

  EXPECT_EQ(RasRenameEntry(nullptr, u"My GSM Connection", u"other"), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RasRenameEntry(nullptr, u"My GSM Connection", u"a|b"), ERROR_INVALID_NAME);
  EXPECT_EQ(RasRenameEntry(nullptr, u"Missing", u"New"), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  EXPECT_EQ(numberOf(u"My GSM Connection"), u"1");
  EXPECT_EQ(numberOf(u"Other"), u"2");

  ASSERT_EQ(RasRenameEntry(nullptr, u"My GSM Connection", u"Home"), ERROR_SUCCESS);
  EXPECT_EQ(numberOf(u"My GSM Connection"), u"-");
  EXPECT_EQ(numberOf(u"Home"), u"1");
  EXPECT_TRUE(hasValue(u"Home", u"CreatedByHDC"));

  ASSERT_EQ(RasRenameEntry(nullptr, u"Home", u"HOME"), ERROR_SUCCESS);  // case alone
  DWORD bytes = 0, count = 0;
  EXPECT_EQ(RasEnumEntries(nullptr, nullptr, nullptr, &bytes, &count), ERROR_BUFFER_TOO_SMALL);
  std::vector<RASENTRYNAME> all(count);
  all[0].dwSize = 48;
  ASSERT_EQ(RasEnumEntries(nullptr, nullptr, all.data(), &bytes, &count), ERROR_SUCCESS);
  EXPECT_TRUE(std::u16string(all[0].szEntryName) == u"HOME" || std::u16string(all[1].szEntryName) == u"HOME");
  EXPECT_EQ(numberOf(u"HOME"), u"1");
  EXPECT_TRUE(hasValue(u"HOME", u"CreatedByHDC"));
}

TEST_F(RasTest, DeleteRemovesTheEntryAndItsKey) {
  ASSERT_EQ(put(u"Gone", gprsEntry(u"1")), ERROR_SUCCESS);
  setValue(u"Gone", u"CreatedByHDC", 1);
  EXPECT_EQ(RasDeleteEntry(nullptr, u"Gone"), ERROR_SUCCESS);
  EXPECT_EQ(numberOf(u"Gone"), u"-");
  EXPECT_FALSE(hasValue(u"Gone", u"CreatedByHDC"));
  EXPECT_EQ(RasDeleteEntry(nullptr, u"Gone"), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  EXPECT_EQ(RasValidateEntryName(nullptr, u"Gone"), ERROR_SUCCESS);
}

}  // namespace
