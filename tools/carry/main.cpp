// kilnapp-carry DELIVERABLES SCRIPT [FIRMWARE_VERSION]: writes the resource
// script of the files KilnApp.exe carries and names on standard output what
// the folder holds that the release does not carry (beyond what it leaves
// out by design). The release carries the programs and libraries as a
// release does, without their debugging sections: copies of the
// deliverables so stripped go to the folder "carried" beside the script.
// With a firmware version, the modem's boot-loader and firmware images of
// that version are made beside the script and carried too. Files are written
// only when they changed, so that the program is built again only then.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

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

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file's bytes as the release carries them: an ELF file without its
// debugging sections (the optimised build's programs would not fit the
// jacket's flash with them), any other as it is. Empty when objcopy failed.
std::string releaseBytes(const fs::path& file, const fs::path& scratch) {
  std::string bytes = readWhole(file);
  if (bytes.compare(0, 4, "\x7f" "ELF") != 0) return bytes;
  std::string from = file.string(), to = scratch.string();
  char* argv[] = {const_cast<char*>("objcopy"), const_cast<char*>("--strip-debug"), from.data(), to.data(), nullptr};
  pid_t child = 0;
  int status = 0;
  if (posix_spawnp(&child, "objcopy", nullptr, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) != child ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  bytes = readWhole(scratch);
  fs::remove(scratch);
  return bytes;
}

// The deliverables as the release carries them, in `into`; what is no longer
// among them goes.
bool mirrorForRelease(const fs::path& deliverables, const fs::path& into) {
  std::error_code ec;
  std::set<fs::path> kept;
  const fs::path scratch = into.parent_path() / ("carried-" + std::to_string(getpid()) + ".tmp");
  for (auto it = fs::recursive_directory_iterator(deliverables, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path target = into / fs::relative(it->path(), deliverables);
    const std::string bytes = releaseBytes(it->path(), scratch);
    fs::create_directories(target.parent_path(), ec);
    if (bytes.empty() && it->file_size() != 0) {
      std::cerr << "kilnapp-carry: cannot strip " << it->path() << "\n";
      return false;
    }
    if (!writeIfChanged(target, bytes)) return false;
    kept.insert(target);
  }
  if (ec) return false;
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(into, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && !kept.count(it->path())) stale.push_back(it->path());
  }
  for (const auto& file : stale) fs::remove(file, ec);
  return true;
}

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
  const fs::path carried = script.parent_path() / "carried";
  if (!mirrorForRelease(argv[1], carried)) {
    std::cerr << "kilnapp-carry: cannot write " << carried << "\n";
    return 1;
  }
  auto table = kilnapp::BuildCarriedTable(carried, argc == 4 ? &firmware : nullptr);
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
