// A fresh simulated handheld for one test: a temporary directory made the
// process's HALCYON_DEVICE for the fixture's life, removed afterwards. Child
// processes started by the test inherit it through the environment.
// With ClockMode::Manual the layer's clock of this process stands still until
// the test calls hdk::clock::advance(); the scaled clock is back afterwards.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace hdk::testing
