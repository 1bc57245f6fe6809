// Another process of the handheld using the phone book:
//   ras_test_client write <name> <number>   creates the entry
//   ras_test_client read <name>             prints the entry's number and device name
// Exits with the RAS result.
#include <cstdio>
#include <cstring>
#include <string>

#include "hdk/Text.h"
#include "win32/ras.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::u16string name = hdk::fromUtf8(argv[2]);
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  if (std::strcmp(argv[1], "write") == 0 && argc == 4) {
    std::u16string number = hdk::fromUtf8(argv[3]);
    number.copy(entry.szLocalPhoneNumber, RAS_MaxPhoneNumber);
    std::u16string(u"Velmor Halcyon Deck").copy(entry.szDeviceName, RAS_MaxDeviceName);
    std::u16string(u"modem").copy(entry.szDeviceType, RAS_MaxDeviceType);
    entry.dwfOptions = RASEO_SwCompression | RASEO_IpHeaderCompression | RASEO_RemoteDefaultGateway;
    entry.dwFramingProtocol = RASFP_Ppp;
    BYTE info[4] = {1, 2, 3, 4};
    return static_cast<int>(RasSetEntryProperties(nullptr, name.c_str(), &entry, sizeof entry, info, sizeof info));
  }
  if (std::strcmp(argv[1], "read") == 0) {
    DWORD size = sizeof entry;
    BYTE info[252];
    DWORD infoSize = sizeof info;
    DWORD error = RasGetEntryProperties(nullptr, name.c_str(), &entry, &size, info, &infoSize);
    if (error) return static_cast<int>(error);
    std::printf("%s|%s|%u\n", hdk::toUtf8(entry.szLocalPhoneNumber).c_str(), hdk::toUtf8(entry.szDeviceName).c_str(),
                static_cast<unsigned>(entry.dwfOptions));
    return 0;
  }
  return 2;
}
