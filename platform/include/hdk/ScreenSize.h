// The screen of an environment. A handheld's is 240 x 320 with the shell's
// title bar and menu bar. An environment whose folder holds "desktop-screen"
// (its width and height: "640 480") is a desktop: its screen has that size
// and no menu bar, and programs lay out on it as on a desktop computer's.
#pragma once

#include <filesystem>

namespace hdk {

struct ScreenSize {
  int width = 240;
  int height = 320;
  bool desktop = false;
};

// The screen of the environment this process belongs to now.
ScreenSize screenSize();
// Makes the environment in `folder` a desktop with a screen of that size.
bool makeDesktopScreen(const std::filesystem::path& folder, int width = 640, int height = 480);

}  // namespace hdk
