// The record reports idle once, when the last open window goes, never while
// the module exits, and a window it does not know changes nothing.
#include "CPluginModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "Library.h"

namespace {
std::vector<void*> idleReports;
}  // namespace

// This program stands in for the GSM library.
void GSM::moduleIdle(void* module) { idleReports.push_back(module); }

namespace {

TEST(PluginModule, IdleWhenTheLastWindowGoesAndQuietWhileExiting) {
  idleReports.clear();
  int token = 0, first = 0, second = 0, stranger = 0;
  CPluginModule module;
  module.Init(&token);
  module.WindowOpened(&first);
  module.WindowOpened(&second);
  module.WindowOpened(&second);
  module.WindowGone(&first);
  module.WindowGone(&stranger);
  EXPECT_TRUE(idleReports.empty()) << "a window is still open";
  module.WindowGone(&second);
  EXPECT_EQ(idleReports, std::vector<void*>{&token});

  // An open that made no window asks for the check itself.
  module.CheckIdle();
  EXPECT_EQ(idleReports.size(), 2u);

  idleReports.clear();
  module.WindowOpened(&first);
  module.BeginExit();
  module.WindowGone(&first);
  module.CheckIdle();
  EXPECT_TRUE(idleReports.empty());

  // Opened again after the exit, it reports as before.
  module.Init(&token);
  module.CheckIdle();
  EXPECT_EQ(idleReports, std::vector<void*>{&token});
}

}  // namespace
