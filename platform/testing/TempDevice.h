// A fresh simulated handheld for one test: a temporary directory made the
// process's HALCYON_DEVICE for the fixture's life, removed afterwards. Child
// processes started by the test inherit it through the environment.
#pragma once

#include <filesystem>
#include <string>

namespace hdk::testing {

class TempDevice {
 public:
  TempDevice();
  ~TempDevice();
  TempDevice(const TempDevice&) = delete;
  TempDevice& operator=(const TempDevice&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace hdk::testing
