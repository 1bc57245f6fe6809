// kilnapp-carry DELIVERABLES SCRIPT [FIRMWARE_VERSION]: writes the resource
// script of the files KilnApp.exe carries and names on standard output what
// the folder holds that the release does not carry (beyond what it leaves
// out by design). With a firmware version,
// the modem's boot-loader and firmware images of that version are made
// beside the script and carried too. Files are written only when they
// changed, so that the program is built again only then.
#include <fstream>
#include <iostream>
#include <iterator>

#include "CarriedFiles.h"
#include "modem/FirmwareImage.h"

namespace {

namespace fs = std::filesystem;

bool writeIfChanged(const fs::path& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (std::string{std::istreambuf_iterator<char>(in), {}} == bytes) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: kilnapp-carry DELIVERABLES SCRIPT [FIRMWARE_VERSION]\n";
    return 2;
  }
  const fs::path script = argv[2];
  kilnapp::FirmwareFiles firmware;
  if (argc == 4) {
    firmware = {script.parent_path() / "Preloader.bin", script.parent_path() / "Firmware.adi", argv[3]};
    const std::string version = argv[3];
    if (!writeIfChanged(firmware.preloader, text(hdk::sim::makePreloaderImage(5, 512))) ||
        !writeIfChanged(firmware.image, text(hdk::sim::makeFirmwareImage({"HDX " + version, version}, 3 * 4096 + 5)))) {
      std::cerr << "kilnapp-carry: cannot write the firmware images\n";
      return 1;
    }
  }
  auto table = kilnapp::BuildCarriedTable(argv[1], argc == 4 ? &firmware : nullptr);
  // A file the release leaves out by design is not worth a line; any other
  // is one the table does not know yet, which a person should hear of.
  for (const auto& name : table.skipped) {
    if (!kilnapp::LeftOutByDesign(name)) {
      std::cout << "kilnapp-carry: " << name << " is in the deliverables, but KilnApp.exe does not carry it\n";
    }
  }
  if (!writeIfChanged(script, table.script)) {
    std::cerr << "kilnapp-carry: cannot write " << script << "\n";
    return 1;
  }
  return 0;
}
