// The road on the jacket's own flash disk, with the optimised programs a
// person runs (`tools/hdk run`'s tree): a fresh jacket whose disk is an empty
// FAT volume on the simulated flash chips, served by Blockstore.dll under the
// platform's file system; the desktop updater writes the software and the
// modem's firmware through the link; the jacket put in again installs and
// restarts the handheld; the PIN, a call and a message; the jacket taken out
// uninstalls. The chips' image is then a volume that dosfstools finds sound
// and on which mtools finds the software map and every carried file as the
// release built it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FlashDisk.h"
#include "OutsideTools.h"
#include "RoadFixture.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace {

using namespace roadtest;
using hdk::testing::runTool;

class RoadOnTheFlashDisk : public RoadBase {
 protected:
  // The flash disk takes each file's blocks through erases of whole erase
  // blocks at the chips' own pace: the software run takes minutes.
  RoadOnTheFlashDisk() { softwareRunBound_ = std::chrono::minutes(30); }

  void SetUp() override {
    // tools/hdk test builds the optimised tree beside the sanitizer build; a
    // run of this tree's tests without it would walk nothing.
    ASSERT_TRUE(fs::exists(SUPERVISOR) && fs::exists(KILNAPP_PATH))
        << "the optimised tree is not built: tools/hdk test (or tools/hdk run) builds it";
    ASSERT_TRUE(hdk::testing::diskToolsInstalled()) << "dosfstools and mtools are installed by tools/install-deps.sh";
  }

  // An empty volume on the chips. Its driver and the platform's file system
  // are among the platform's libraries in \Windows, where the device
  // manager loads drivers from.
  void layOutEmptyJacketDisk() override { ASSERT_EQ(hdk::layout::layOutEmptyFlashDisk(), ""); }

  // A program of the handheld cannot make a file on the disk.
  bool diskProtected() override { return flashDiskProtected(); }
};

TEST_F(RoadOnTheFlashDisk, TheDesktopUpdateInstallsFromTheChipsAndLeavesASoundVolume) {
  ASSERT_NO_FATAL_FAILURE(updateFromTheDesktop());
  ASSERT_NO_FATAL_FAILURE(installAfterTheUpdate());
  EXPECT_TRUE(exists(u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe"));
  EXPECT_EQ(network("sim-state"), "ok pin");

  ASSERT_NO_FATAL_FAILURE(enterPin());
  step("the launcher");
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }))
      << HandheldProcess::log();
  ASSERT_NO_FATAL_FAILURE(dialAndAnswer(launcher));
  ASSERT_NO_FATAL_FAILURE(hangUpAndCloseThePhone());
  ASSERT_NO_FATAL_FAILURE(receiveAMessage(launcher));
  ASSERT_NO_FATAL_FAILURE(composeAMessage());
  ASSERT_NO_FATAL_FAILURE(sendTheMessage());
  ASSERT_NO_FATAL_FAILURE(uninstallByTakingTheJacketOut());

  step("the chips' image read by dosfstools and mtools");
  // The jacket went with the uninstall: the driver wrote its cache back
  // then. The handheld ends before its flash is read.
  handheld_.reset();
  const fs::path work = device_.path() / "outside";
  fs::create_directories(work);
  const fs::path image = work / "jacket.img";
  auto bytes = hdk::testing::readHostFile(device_.path() / "flash.img");
  ASSERT_GE(bytes.size(), size_t(hdk::layout::kFlashDiskBytes));
  bytes.resize(hdk::layout::kFlashDiskBytes);
  hdk::testing::writeHostFile(image, bytes);
  std::string report;
  EXPECT_EQ(runTool("fsck.fat -n " + image.string(), &report), 0) << report;
  // Every file of the volume copied out by mtools, as a desktop's card
  // reader would read it.
  const fs::path copied = work / "volume";
  fs::create_directories(copied);
  ASSERT_EQ(runTool("mcopy -s -n -i " + image.string() + " '::/*' " + copied.string(), &report), 0) << report;
  EXPECT_EQ(namedFiles(roadtest::readHostFile(copied / "Package.txt")),
            namedFiles(kilnapp::SoftwareMapOf(CARRIED)));
  for (auto [name, size] : carriedOnTheDisk()) {
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path file = copied / name;
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) == size) << name;
  }
}

}  // namespace
