#include "FlashWriteGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Hostutil.h"

// This program stands in for the handheld maker's library and records what the
// guards ask of it.
namespace {
std::vector<std::string> hostutilCalls;
}  // namespace

BOOL PPC_EnableFlashWrite() {
  hostutilCalls.push_back("enable");
  return TRUE;
}

BOOL PPC_DisableFlashWrite() {
  hostutilCalls.push_back("disable");
  return TRUE;
}

namespace {

class FlashWriteGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { hostutilCalls.clear(); }
};

TEST_F(FlashWriteGuardTest, NestedGuardsSwitchWritingOnceEachWay) {
  {
    FlashWriteGuard outer(u"\\Velmor Disk\\HDPrefs.dat");
    EXPECT_EQ(hostutilCalls, std::vector<std::string>{"enable"});
    {
      FlashWriteGuard inner(u"\\VELMOR DISK\\CallHist.dat");
      inner.enable(u"\\Velmor Disk\\again");  // a guard holds one share only
    }
    EXPECT_EQ(hostutilCalls, std::vector<std::string>{"enable"});
  }
  EXPECT_EQ(hostutilCalls, (std::vector<std::string>{"enable", "disable"}));
}

TEST_F(FlashWriteGuardTest, PathsElsewhereNeverCallTheLibrary) {
  {
    FlashWriteGuard a(u"\\Windows\\GPRSLog.log");
    FlashWriteGuard b(u"\\Velmor Disk");  // the folder name without its separator
    FlashWriteGuard c(u"Velmor Disk\\x");
    FlashWriteGuard d(nullptr);
  }
  EXPECT_TRUE(hostutilCalls.empty());
}

TEST_F(FlashWriteGuardTest, GuardsOnSeveralThreadsKeepWritingOnUntilTheLastEnds) {
  {
    FlashWriteGuard held(u"\\Velmor Disk\\held");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([] {
        for (int i = 0; i < 200; ++i) FlashWriteGuard guard(u"\\Velmor Disk\\file");
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(hostutilCalls, std::vector<std::string>{"enable"});
  }
  EXPECT_EQ(hostutilCalls, (std::vector<std::string>{"enable", "disable"}));
}

}  // namespace
