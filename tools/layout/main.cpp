// hdk-layout: lays out a fresh handheld as the jacket's installer leaves it.
//
//   hdk-layout [--device DIR] [--language FOLDER] [--no-registry] DELIVERABLES
//
// Mounts the jacket's flash disk ("\Velmor Disk") with the built deliverables
// and resource files on it (language files in the language's folder, "en"
// unless told), and writes the registry keys the installer would write for
// the driver, its ports, the jacket card and the modem entry. --no-registry
// leaves the registry to the installer. The handheld is --device, else
// HALCYON_DEVICE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InstallerKeys.h"
#include "JacketDisk.h"
#include "hdk/Device.h"
#include "hdk/Text.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: hdk-layout [--device DIR] [--language FOLDER] [--no-registry] DELIVERABLES\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string deliverables, language = "en";
  bool registry = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--device" && i + 1 < argc) {
      setenv("HALCYON_DEVICE", argv[++i], 1);
      hdk::resetDeviceDirectory();
    } else if (arg == "--language" && i + 1 < argc) {
      language = argv[++i];
    } else if (arg == "--no-registry") {
      registry = false;
    } else if (deliverables.empty() && arg.rfind("--", 0) != 0) {
      deliverables = arg;
    } else {
      return usage();
    }
  }
  if (deliverables.empty() || language.empty() || language.find_first_of("/\\.") != std::string::npos) return usage();

  std::string error = hdk::layout::layOutJacketDisk(deliverables, hdk::fromUtf8(language));
  if (!error.empty()) {
    std::fprintf(stderr, "hdk-layout: %s\n", error.c_str());
    return 1;
  }
  if (registry && !hdk::layout::writeInstallerKeys()) {
    std::fprintf(stderr, "hdk-layout: the registry refused the installer's keys\n");
    return 1;
  }
  std::printf("handheld laid out: %s\n", hdk::deviceDirectory().c_str());
  return 0;
}
