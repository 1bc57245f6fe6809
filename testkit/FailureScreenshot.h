// Writes a picture of what a test drew when the test has failed, so a person
// can see the screen the assertions were about.
#pragma once

#include <functional>
#include <string>

namespace hdk::testing {

class FailureScreenshot {
 public:
  // `take` writes a PNG to the path it is given and says whether it did.
  explicit FailureScreenshot(std::function<bool(const std::string& path)> take) : take_(std::move(take)) {}
  // At the end of a failed test: writes <suite>.<test>.png (failurePicturePath).
  ~FailureScreenshot();

 private:
  std::function<bool(const std::string& path)> take_;
};

}  // namespace hdk::testing
