#include "FlashDisk.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>
#include <system_error>

#include "CarriedFiles.h"
#include "JacketDisk.h"
#include "RegistryKey.h"
#include "hdk/Device.h"
#include "hdk/FatFileSystem.h"
#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "hdk/HostedFlash.h"
#include "hdk/Text.h"
#include "sim/flash/IntelStrataChip.h"
#include "win32/diskio.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace hdk::layout {
namespace {

namespace fs = std::filesystem;
using fat::FatFileSystem;

constexpr uint32_t kChipDevice = 0x0018;  // 128 Mbit
constexpr DWORD kPairOfIntelChips = 2;
constexpr DWORD kPlatformId = 0x511;
constexpr char16_t kOemText[] = u"Velmor eDRO Marrow";

bool isElf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  return in.gcount() == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0;
}

// The ELF files of the deliverables without their debugging sections, made
// side by side before the disk is written (one after the other they took a
// good part of a person's wait for the handheld). A file whose stripping
// failed is put on the disk as it is. With a folder to keep them in, a
// stripped file is kept there with its source's modification time and used
// again while the source keeps that time: a handheld laid out anew from an
// unchanged build strips nothing.
class StrippedCopies {
 public:
  StrippedCopies(const fs::path& deliverables, const fs::path& kept) {
    std::error_code ec;
    std::vector<std::tuple<pid_t, fs::path, fs::path, fs::path>> running;  // objcopy, file, copy, kept as
    for (auto it = fs::recursive_directory_iterator(deliverables, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || !isElf(it->path())) continue;
      fs::path keptAs;
      if (!kept.empty()) {
        std::error_code ignored;
        keptAs = kept / fs::relative(it->path(), deliverables, ignored);
        if (!ignored && fs::is_regular_file(keptAs, ignored) &&
            fs::last_write_time(keptAs, ignored) == it->last_write_time(ignored) && !ignored) {
          sources_[it->path()] = keptAs;
          continue;
        }
        fs::create_directories(keptAs.parent_path(), ignored);
      }
      const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(running.size()) + ".strip";
      // A copy to keep is made beside its place and renamed into it, so a
      // layout running at the same time never reads half of it.
      const fs::path copy = keptAs.empty() ? fs::temp_directory_path() / ("hdk-layout-" + unique)
                                           : keptAs.parent_path() / ("." + keptAs.filename().string() + "-" + unique);
      std::string file = it->path().string(), to = copy.string();
      char* argv[] = {const_cast<char*>("objcopy"), const_cast<char*>("--strip-debug"), file.data(), to.data(), nullptr};
      pid_t child = 0;
      if (posix_spawnp(&child, "objcopy", nullptr, nullptr, argv, environ) == 0)
        running.emplace_back(child, it->path(), copy, keptAs);
    }
    for (const auto& [child, file, copy, keptAs] : running) {
      int status = 0;
      const bool stripped = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (stripped && !keptAs.empty()) {
        std::error_code failed;
        fs::last_write_time(copy, fs::last_write_time(file, failed), failed);
        if (!failed) fs::rename(copy, keptAs, failed);
        if (!failed) {
          sources_[file] = keptAs;
          continue;
        }
      }
      copies_.push_back(copy);
      if (stripped) sources_[file] = copy;
    }
  }
  ~StrippedCopies() {
    std::error_code ignored;
    for (const auto& copy : copies_) fs::remove(copy, ignored);
  }
  StrippedCopies(const StrippedCopies&) = delete;
  StrippedCopies& operator=(const StrippedCopies&) = delete;

  // The file's bytes, an ELF file without its debugging sections.
  std::string contents(const fs::path& file, std::vector<uint8_t>& bytes) const {
    auto found = sources_.find(file);
    const fs::path& source = found == sources_.end() ? file : found->second;
    // Read whole at its size: taken a character at a time, the programs'
    // megabytes were a fifth of the layout's time.
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    std::ifstream in(source, std::ios::binary);
    if (ec || !in) return "cannot read " + file.string();
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (in.gcount() != std::streamsize(size)) return "cannot read " + file.string();
    return {};
  }

 private:
  std::map<fs::path, fs::path> sources_;
  std::vector<fs::path> copies_;
};

// Whole flash images, kept beside the stripped copies and named by what they
// were laid out from: the deliverables' and the kept copies' names, sizes and
// times, the language and this program itself. A fresh handheld of an
// unchanged build gets a copy of the image (the kernel copies it, which is
// far cheaper than filling 32 MB of erased flash and writing it again).
class KeptImages {
 public:
  KeptImages(const fs::path& kept, const fs::path& deliverables, const std::u16string& language)
      : kept_(kept), deliverables_(deliverables), language_(language) {}

  // Copies the image kept for this layout into place; false when none is kept.
  bool copyInto(const fs::path& place) const {
    const fs::path image = imageFor();
    std::error_code ec;
    return !image.empty() && fs::is_regular_file(image, ec) &&
           fs::copy_file(image, place, fs::copy_options::overwrite_existing, ec) && !ec;
  }

  // Keeps a copy of the image just laid out, in place of any older one, named
  // by the stripped copies as they are now. Made beside its place and renamed
  // into it, so a layout at the same time never copies half of it.
  void keep(const fs::path& laidOut) const {
    const fs::path image = imageFor();
    if (image.empty()) return;
    std::error_code ec;
    fs::create_directories(image.parent_path(), ec);
    const fs::path copy = image.parent_path() / ("." + std::to_string(::getpid()) + ".img");
    if (!fs::copy_file(laidOut, copy, fs::copy_options::overwrite_existing, ec) || ec) return;
    fs::rename(copy, image, ec);
    if (ec) return;
    for (const auto& entry : fs::directory_iterator(image.parent_path(), ec)) {
      std::error_code ignored;
      const std::string name = entry.path().filename().string();
      if (entry.path() != image && entry.path().extension() == ".img" && name[0] != '.') fs::remove(entry.path(), ignored);
    }
  }

 private:
  fs::path imageFor() const {
    if (kept_.empty()) return {};
    const fs::path folder = kept_ / "images";
    std::string recipe = toUtf8(language_);
    const auto note = [&recipe](const fs::path& root, const fs::path& file) {
      std::error_code ec;
      const auto size = fs::file_size(file, ec);
      const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
      recipe += '\n' + file.lexically_relative(root).string() + '\t' + std::to_string(size) + '\t' +
                std::to_string(time) + (ec ? "\t?" : "");
    };
    std::error_code ec;
    note("/", fs::read_symlink("/proc/self/exe", ec));
    for (const fs::path& root : {deliverables_, kept_}) {
      std::vector<fs::path> files;
      for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (it->path() == folder) it.disable_recursion_pending();
        else if (it->is_regular_file(ec)) files.push_back(it->path());
      }
      std::sort(files.begin(), files.end());
      recipe += "\n--";
      for (const auto& file : files) note(root, file);
    }
    // FNV-1a: a name, not a safeguard against anyone.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : recipe) hash = (hash ^ c) * 1099511628211ull;
    char name[24];
    std::snprintf(name, sizeof name, "%016llx.img", static_cast<unsigned long long>(hash));
    return folder / name;
  }

  fs::path kept_, deliverables_;
  std::u16string language_;
};

std::string putBytes(FatFileSystem& volume, const std::u16string& path, const std::vector<uint8_t>& bytes,
                     const std::string& from) {
  uint64_t id = 0;
  bool existed = false;
  DWORD rc = volume.open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, 0, id, existed);
  DWORD done = 0;
  if (rc == ERROR_SUCCESS) rc = volume.write(id, 0, bytes.data(), DWORD(bytes.size()), done);
  if (id) volume.close(id);
  if (rc == ERROR_DISK_FULL) return "the jacket disk is full at " + from;
  if (rc != ERROR_SUCCESS) return "cannot write " + toUtf8(path) + " (error " + std::to_string(rc) + ")";
  return {};
}

std::string put(FatFileSystem& volume, const std::u16string& path, const fs::path& from, const StrippedCopies& files) {
  std::vector<uint8_t> bytes;
  if (auto error = files.contents(from, bytes); !error.empty()) return error;
  return putBytes(volume, path, bytes, from.string());
}

std::string putTree(FatFileSystem& volume, const std::u16string& folder, const fs::path& from,
                    const StrippedCopies& files) {
  std::error_code ec;
  if (DWORD rc = volume.makeFolder(folder); rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS)
    return "cannot make " + toUtf8(folder);
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    std::u16string path = folder + u"\\" + fromUtf8(entry.path().filename().string());
    std::string error =
        entry.is_directory() ? putTree(volume, path, entry.path(), files) : put(volume, path, entry.path(), files);
    if (!error.empty()) return error;
  }
  return ec ? "cannot read " + from.string() : std::string();
}

std::string registerDisk() {
  RegistryKey key(HKEY_LOCAL_MACHINE, u"Drivers\\VlmDisk", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr);
  DWORD index = 1, ioctl = DISK_IOCTL_INITIALIZED, size = kFlashDiskBytes, window = hw::kDefaultFlashWindow;
  bool ok = key.setText(u"Dll", u"Blockstore.dll") && key.setText(u"Prefix", u"DSK") &&
            key.setValue(u"Index", &index, sizeof index, REG_DWORD) &&
            key.setValue(u"Ioctl", &ioctl, sizeof ioctl, REG_DWORD) &&
            key.setValue(u"Size", &size, sizeof size, REG_DWORD) &&
            key.setValue(u"WindowBase", &window, sizeof window, REG_DWORD) &&
            key.setText(u"Key", u"Drivers\\VlmDisk");
  ok = settings::setDword(hw::kFlashKindSetting, kPairOfIntelChips) && ok;
  ok = settings::setDword(hw::kFlashDeviceSetting, kChipDevice) && ok;
  ok = settings::setDword(hw::kPlatformIdSetting, kPlatformId) && ok;
  ok = settings::setText(settings::kOemInfo, kOemText) && ok;
  return ok ? std::string() : "the registry refused the flash disk's keys";
}

// The chips' array as the bus sees it: the volume, then erased flash.
std::string writeFlashImage(const fat::MemoryDisk& disk) {
  const std::vector<uint8_t>& volumeBytes = disk.bytes();
  const size_t arrayBytes = size_t(2) * sim::IntelStrataChip::bytesFor(kChipDevice);
  std::ofstream out(deviceDirectory() / "flash.img", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(volumeBytes.data()), std::streamsize(std::min(volumeBytes.size(), arrayBytes)));
  if (arrayBytes > volumeBytes.size()) {
    const std::vector<char> erased(arrayBytes - volumeBytes.size(), char(0xFF));
    out.write(erased.data(), std::streamsize(erased.size()));
  }
  if (!out) return "cannot write the flash image";
  return {};
}

// A fresh volume of the whole disk, as the jacket's own format names it.
std::shared_ptr<fat::MemoryDisk> formattedDisk() {
  auto disk = std::make_shared<fat::MemoryDisk>(std::vector<uint8_t>(kFlashDiskBytes, 0xFF));
  fat::FormatOptions options;
  options.label = "VELMOR DISK";
  if (fat::format(*disk, options) != ERROR_SUCCESS) return nullptr;
  return disk;
}

}  // namespace

std::string layOutFlashDisk(const fs::path& deliverables, const std::u16string& language, const fs::path& kept) {
  std::error_code ec;
  if (!fs::is_directory(deliverables, ec)) return "no deliverables at " + deliverables.string();
  const KeptImages images(kept, deliverables, language);
  if (images.copyInto(deviceDirectory() / "flash.img")) {
    fs::remove_all(objectStoreRoot() / "Velmor Disk", ec);
    return registerDisk();
  }
  // Started before the disk takes its memory.
  const StrippedCopies files(deliverables, kept);
  auto disk = formattedDisk();
  if (!disk) return "cannot format the jacket disk";
  DWORD error = 0;
  auto volume = FatFileSystem::mount(disk, error);
  if (!volume) return "cannot mount the jacket disk";
  if (volume->makeFolder(language) != ERROR_SUCCESS) return "cannot make the language folder";
  for (const auto& entry : fs::directory_iterator(deliverables, ec)) {
    const fs::path& from = entry.path();
    std::u16string name = fromUtf8(from.filename().string());
    std::string failure;
    if (entry.is_directory()) failure = putTree(*volume, name, from, files);
    else if (entry.is_regular_file())
      failure = put(*volume, isLanguageFile(from) ? language + u"\\" + name : name, from, files);
    if (!failure.empty()) return failure;
  }
  if (ec) return "cannot read " + deliverables.string() + ": " + ec.message();
  const std::string map = kilnapp::SoftwareMapOf(deliverables);
  if (auto failure = putBytes(*volume, fromUtf8(kSoftwareMap), std::vector<uint8_t>(map.begin(), map.end()), kSoftwareMap);
      !failure.empty())
    return failure;
  volume.reset();  // its allocation table reaches the disk
  if (auto failure = writeFlashImage(*disk); !failure.empty()) return failure;
  images.keep(deviceDirectory() / "flash.img");
  // The folder form of the disk gives way to the volume.
  fs::remove_all(objectStoreRoot() / "Velmor Disk", ec);
  return registerDisk();
}

std::string layOutEmptyFlashDisk() {
  auto disk = formattedDisk();
  if (!disk) return "cannot format the jacket disk";
  if (auto failure = writeFlashImage(*disk); !failure.empty()) return failure;
  std::error_code ec;
  fs::remove_all(objectStoreRoot() / "Velmor Disk", ec);
  return registerDisk();
}

std::string putOnFlashDisk(const std::u16string& path, const fs::path& from) {
  const fs::path image = deviceDirectory() / "flash.img";
  std::fstream chips(image, std::ios::binary | std::ios::in | std::ios::out);
  std::vector<uint8_t> volumeBytes(kFlashDiskBytes);
  chips.read(reinterpret_cast<char*>(volumeBytes.data()), std::streamsize(volumeBytes.size()));
  if (chips.gcount() != std::streamsize(volumeBytes.size())) return "cannot read the flash image " + image.string();
  std::ifstream in(from, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return "cannot read " + from.string();
  auto disk = std::make_shared<fat::MemoryDisk>(std::move(volumeBytes));
  DWORD error = 0;
  auto volume = FatFileSystem::mount(disk, error);
  if (!volume) return "the flash image holds no volume (error " + std::to_string(error) + ")";
  if (auto failure = putBytes(*volume, path, bytes, from.string()); !failure.empty()) return failure;
  volume.reset();  // its allocation table reaches the disk
  // Written in place: the chips' own state past the volume stays.
  chips.clear();
  chips.seekp(0);
  chips.write(reinterpret_cast<const char*>(disk->bytes().data()), std::streamsize(disk->bytes().size()));
  chips.flush();
  return chips ? std::string() : "cannot write the flash image " + image.string();
}

}  // namespace hdk::layout
