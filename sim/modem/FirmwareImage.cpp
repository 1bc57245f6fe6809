#include "modem/FirmwareImage.h"

#include <algorithm>
#include <cstring>

namespace hdk::sim {

std::vector<uint8_t> makePreloaderImage(uint8_t chipType, std::size_t size) {
  std::vector<uint8_t> image(std::max<std::size_t>(size, 5));
  std::memcpy(image.data(), kPreloaderMagic, 4);
  image[4] = chipType;
  for (std::size_t i = 5; i < image.size(); ++i) image[i] = uint8_t(i * 7);
  return image;
}

std::vector<uint8_t> makeFirmwareImage(const FirmwareIdentity& identity, std::size_t size) {
  std::vector<uint8_t> image(kFirmwareMagic, kFirmwareMagic + 4);
  image.push_back(uint8_t(identity.revision.size()));
  image.insert(image.end(), identity.revision.begin(), identity.revision.end());
  image.push_back(uint8_t(identity.version.size()));
  image.insert(image.end(), identity.version.begin(), identity.version.end());
  for (std::size_t i = image.size(); i < size; ++i) image.push_back(uint8_t(i * 13 + 1));
  return image;
}

std::optional<uint8_t> preloaderChipType(const std::vector<uint8_t>& image) {
  if (image.size() < 5 || std::memcmp(image.data(), kPreloaderMagic, 4) != 0) return std::nullopt;
  return image[4];
}

std::optional<FirmwareIdentity> firmwareIdentity(const std::vector<uint8_t>& flash) {
  if (flash.size() < 6 || std::memcmp(flash.data(), kFirmwareMagic, 4) != 0) return std::nullopt;
  std::size_t at = 4;
  auto text = [&]() -> std::optional<std::string> {
    if (at >= flash.size() || at + 1 + flash[at] > flash.size()) return std::nullopt;
    std::string t(flash.begin() + long(at) + 1, flash.begin() + long(at) + 1 + flash[at]);
    at += 1 + flash[at];
    return t;
  };
  auto revision = text();
  auto version = revision ? text() : std::nullopt;
  if (!version) return std::nullopt;
  return FirmwareIdentity{*revision, *version};
}

}  // namespace hdk::sim
