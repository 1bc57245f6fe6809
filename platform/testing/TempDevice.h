// A fresh simulated handheld for one test: a temporary directory made the
// process's HALCYON_DEVICE for the fixture's life, removed afterwards. Child
// processes started by the test inherit it through the environment.
// With ClockMode::Manual the layer's clock of this process stands still until
// the test calls hdk::clock::advance(); the scaled clock is back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hdk/Device.h"

namespace hdk::testing {

enum class ClockMode { Scaled, Manual };

class TempDevice {
 public:
  explicit TempDevice(ClockMode clock = ClockMode::Scaled);
  ~TempDevice();
  TempDevice(const TempDevice&) = delete;
  TempDevice& operator=(const TempDevice&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string previous_;
  bool hadPrevious_ = false;
  bool manualClock_ = false;
};

// Runs `use` with `folder` as this process's handheld, then the one before
// again: a test looks at another environment's windows and objects (the
// desktop side's) as it looks at its own handheld's.
template <typename Use>
auto withDeviceDirectory(const std::filesystem::path& folder, Use use) {
  const char* own = std::getenv("HALCYON_DEVICE");
  const std::string before = own ? own : "";
  setenv("HALCYON_DEVICE", folder.c_str(), 1);
  resetDeviceDirectory();
  auto result = use();
  setenv("HALCYON_DEVICE", before.c_str(), 1);
  resetDeviceDirectory();
  return result;
}

}  // namespace hdk::testing
