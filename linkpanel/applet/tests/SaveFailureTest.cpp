#include "SaveFailure.h"

#include <gtest/gtest.h>

#include "Connection.h"
#include "resource.h"

namespace linkpanel {
namespace {

TEST(SaveFailure, EveryFailedGprsSaveIsTold) {
  struct Case {
    DWORD lastError;
    UINT message;
    DWORD shown;
  };
  const Case cases[] = {
      {kErrorSaveFailed, IDS_NOT_SAVED, 0},
      {kErrorIndexNotReleased, IDS_NOT_SAVED, 0},  // the write failed and its record stayed
      {kErrorIndexFile, IDS_INTERNAL_ERROR, kErrorIndexFile},
      {0x20000007u, IDS_INTERNAL_ERROR, 7},
      {1021, IDS_NOT_SAVED, 0},  // a registry write of HDDevCfg failed
  };
  for (const auto& c : cases) {
    DWORD shown = 99;
    EXPECT_EQ(gprsSaveFailureMessage(c.lastError, shown), c.message) << std::hex << c.lastError;
    EXPECT_EQ(shown, c.shown) << std::hex << c.lastError;
  }
}

}  // namespace
}  // namespace linkpanel
