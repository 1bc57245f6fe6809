#include "TempDevice.h"

#include <cstdlib>
#include <stdexcept>

#include "hdk/Clock.h"
#include "hdk/Device.h"

namespace hdk::testing {

TempDevice::TempDevice(ClockMode clock) : manualClock_(clock == ClockMode::Manual) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hdk-device-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary handheld");
  path_ = pattern;
  if (const char* old = std::getenv("HALCYON_DEVICE")) {
    hadPrevious_ = true;
    previous_ = old;
  }
  setenv("HALCYON_DEVICE", path_.c_str(), 1);
  resetDeviceDirectory();
  if (manualClock_) hdk::clock::useManualClock();
}

TempDevice::~TempDevice() {
  if (manualClock_) hdk::clock::useScaledClock();
  if (hadPrevious_) {
    setenv("HALCYON_DEVICE", previous_.c_str(), 1);
  } else {
    unsetenv("HALCYON_DEVICE");
  }
  resetDeviceDirectory();
  forgetDevice(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace hdk::testing
