// hdk-layout: lays out a fresh handheld with the jacket's disk.
//
//   hdk-layout [--device DIR] [--language FOLDER] [--installer-keys] [--flash [--kept FOLDER]] DELIVERABLES
//
// Mounts the jacket's flash disk ("\Velmor Disk") with the built deliverables
// and resource files on it (language files in the language's folder, "en"
// unless told), and gives the handheld what it holds fresh: the shell's
// folders and the platform's serial driver for the jacket's card. The
// installer (Autosetup.exe, run by the jacket manager) writes the jacket's
// keys; --installer-keys writes them at once, through the installer's own
// library, for a handheld that runs without the installer. With --flash the
// disk is a FAT volume on the jacket's simulated flash chips instead of a
// folder of the handheld; --kept keeps the programs' stripped copies and the
// image in a folder for the next layout of the same build. The handheld is --device,
// else HALCYON_DEVICE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FreshHandheld.h"
#include "FlashDisk.h"
#include "InstallerKeys.h"
#include "JacketDisk.h"
#include "hdk/Device.h"
#include "hdk/Text.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: hdk-layout [--device DIR] [--language FOLDER] [--installer-keys] [--flash [--kept FOLDER]] DELIVERABLES\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string deliverables, language = "en", kept;
  bool installerKeys = false, flash = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--device" && i + 1 < argc) {
      setenv("HALCYON_DEVICE", argv[++i], 1);
      hdk::resetDeviceDirectory();
    } else if (arg == "--language" && i + 1 < argc) {
      language = argv[++i];
    } else if (arg == "--installer-keys") {
      installerKeys = true;
    } else if (arg == "--flash") {
      flash = true;
    } else if (arg == "--kept" && i + 1 < argc) {
      kept = argv[++i];
    } else if (deliverables.empty() && arg.rfind("--", 0) != 0) {
      deliverables = arg;
    } else {
      return usage();
    }
  }
  if (deliverables.empty() || language.empty() || language.find_first_of("/\\.") != std::string::npos) return usage();

  std::string error = flash ? hdk::layout::layOutFlashDisk(deliverables, hdk::fromUtf8(language), kept)
                            : hdk::layout::layOutJacketDisk(deliverables, hdk::fromUtf8(language));
  if (!error.empty()) {
    std::fprintf(stderr, "hdk-layout: %s\n", error.c_str());
    return 1;
  }
  if (!hdk::layout::writeFreshHandheld()) {
    std::fprintf(stderr, "hdk-layout: the handheld's folders or the card's key could not be made\n");
    return 1;
  }
  if (installerKeys && !hdk::layout::writeInstallerKeys()) {
    std::fprintf(stderr, "hdk-layout: the registry refused the installer's keys\n");
    return 1;
  }
  std::printf("handheld laid out: %s\n", hdk::deviceDirectory().c_str());
  return 0;
}
