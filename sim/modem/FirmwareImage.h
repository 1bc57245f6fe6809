#pragma once
// The formats of the two images the boot loader takes, our own, since the
// modem maker's are opaque to the handheld:
//
// Preloader: "HDPL", one octet with the flash chip type the preloader reports
// (0 to 6, as the boot loader's acknowledgement carries it), then any octets.
// The boot ROM runs only a preloader that starts with the magic.
//
// Firmware: "HDFW", one octet n and n octets of revision text (what +CGMR,
// +GMR and ATI report), one octet m and m octets of version text (what _QFPV
// reports), then any octets. The flash holds it written from offset 0; the
// rest of the flash reads 0xFF. A flash without the magic holds no firmware.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hdk::sim {

inline constexpr char kPreloaderMagic[4] = {'H', 'D', 'P', 'L'};
inline constexpr char kFirmwareMagic[4] = {'H', 'D', 'F', 'W'};

struct FirmwareIdentity {
  std::string revision;
  std::string version;
};

std::vector<uint8_t> makePreloaderImage(uint8_t chipType, std::size_t size = 512);
// `size` pads the image with a counting pattern (at least the header's size).
std::vector<uint8_t> makeFirmwareImage(const FirmwareIdentity& identity, std::size_t size);

// The chip type of a preloader, nothing when it is not one.
std::optional<uint8_t> preloaderChipType(const std::vector<uint8_t>& image);
// The identity in a flash's first octets, nothing when it holds no firmware.
std::optional<FirmwareIdentity> firmwareIdentity(const std::vector<uint8_t>& flash);

}  // namespace hdk::sim
