/*
 * Names the picture after the running test and has the test's own callback write it, all from a
 * destructor.
 */
#include "FailureScreenshot.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "GoldenPicture.h"

namespace hdk::testing {

FailureScreenshot::~FailureScreenshot() {
  if (!::testing::Test::HasFailure() || !take_) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info.
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "failed-test";
  std::string path = failurePicturePath(name);
  if (take_(path)) std::fprintf(stderr, "screenshot of the failed test: %s\n", path.c_str());
}

}  // namespace hdk::testing
