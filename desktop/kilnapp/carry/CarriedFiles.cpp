#include "CarriedFiles.h"

#include <algorithm>
#include <array>
#include <map>

namespace kilnapp {
namespace {

namespace fs = std::filesystem;

constexpr char kJacket[] = "[JACKET_DIR]";
constexpr char kWindows[] = "[WINDOWS_DIR]";
constexpr char kInstall[] = "[INSTALL_DIR]";

struct Fixed {
  unsigned id;
  const char* path;
  const char* aliasPrefix;
};

// The device files at fixed ids; the skins, images and language files are
// numbered by the rules below.
constexpr Fixed kFixed[] = {
    {256, "RadioCore.dll", kWindows}, {257, "Launcher.hdm", nullptr},      {258, "Voice.hdm", nullptr},
    {259, "Resetter.exe", nullptr},   {260, "Sms.hdm", nullptr},           {261, "Statusstrip.hdm", nullptr},
    {262, "Halcyon Deck.exe", kInstall}, {263, "Carrierset.hdm", nullptr}, {265, "Linkpanel.cpl", nullptr},
    {266, "PhoneBook.hdm", nullptr},  {268, "Aboutbox.dll", kInstall},     {283, "Blockstore.dll", nullptr},
    {284, "Diagnostic.exe", nullptr}, {285, "Autosetup.exe", nullptr},     {286, "Autoremove.exe", nullptr},
    {287, "Chanmux.dll", kWindows},   {290, "cspras.dll", nullptr},        {291, "ppp.dll", nullptr},
    {293, "Sounds\\HDXPhone.wav", nullptr}, {300, "en\\Help\\hdx.htm", nullptr},
};
constexpr std::array<const char*, 5> kColours = {"Blue", "Green", "Grey", "Light Blue", "Misty"};
constexpr std::array<const char*, 9> kImages = {"Call",
                                                "Hang-up2",
                                                "ToolbarEndEnabled",
                                                "ToolbarGainEnabled",
                                                "ToolbarLouderEnabled",
                                                "ToolbarRedialEnabled",
                                                "ToolbarSofterEnabled",
                                                "ToolbarSpeedDialEnabled",
                                                "ToolbarTalkEnabled"};
// Slot 5 of a language block holds no file.
constexpr std::array<const char*, 14> kLanguageSlots = {
    "DiagnosticsLang.dll", "RadioCoreLang.dll", "LauncherLang.dll",       "CarriersetLang.dll", "PhoneBookLang.dll",
    nullptr,               "SmsLang.dll",       "ZSALang.dll",            "VoiceLang.dll",      "HDXLang.dll",
    "LinkpanelcfgLang.dll", "AutosetupLang.dll", "AutoremoveLang.dll",    "ChanmuxLang.dll"};
struct Language {
  const char* folder;
  unsigned block;
  unsigned help;
};
constexpr Language kLanguages[] = {{"de", 1000, 1300}, {"fr", 2000, 3300}, {"es", 3000, 2300}, {"it", 4000, 4300}};
// An English handheld's installer copies its language files from the disk's
// "en" folder, so the English set is carried too, in a block of its own; the
// build leaves those files at the top of the deliverables.
constexpr unsigned kEnglishBlock = 5000;
// The flasher's language file staged by a firmware run, by language folder.
struct FlasherLanguage {
  const char* folder;
  unsigned id;
};
constexpr FlasherLanguage kFlasherLanguages[] = {{"de", 136}, {"es", 137}, {"fr", 138}, {"it", 139}};

std::string folded(std::string text) {
  for (auto& c : text) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

// Every carried path (with backslashes, as the jacket names it) by its
// folded form.
const std::map<std::string, CarriedFile>& Table() {
  static const std::map<std::string, CarriedFile> table = [] {
    std::map<std::string, CarriedFile> t;
    // `built` is where the build leaves the file, when not where the disk has it.
    auto add = [&](unsigned id, const std::string& path, const char* aliasPrefix, const std::string& built = {}) {
      CarriedFile file{id, std::string(kJacket) + "\\" + path, {}};
      if (aliasPrefix) file.alias = std::string(aliasPrefix) + "\\" + path.substr(path.find_last_of('\\') + 1);
      t[folded(built.empty() ? path : built)] = file;
    };
    for (const auto& f : kFixed) add(f.id, f.path, f.aliasPrefix);
    for (unsigned i = 0; i < kColours.size(); ++i) {
      add(270 + 2 * i, std::string("Launcher Skins\\") + kColours[i] + ".lsk", nullptr);
      add(271 + 2 * i, std::string("Voice Skins\\") + kColours[i] + ".vsk", nullptr);
    }
    for (unsigned i = 0; i < kImages.size(); ++i) add(302 + i, std::string("images\\") + kImages[i] + ".2bp", nullptr);
    for (const auto& language : kLanguages) {
      for (unsigned slot = 0; slot < kLanguageSlots.size(); ++slot) {
        if (kLanguageSlots[slot]) add(language.block + slot, std::string(language.folder) + "\\" + kLanguageSlots[slot], nullptr);
      }
      add(language.help, std::string(language.folder) + "\\Help\\hdx.htm", nullptr);
    }
    for (unsigned slot = 0; slot < kLanguageSlots.size(); ++slot) {
      if (kLanguageSlots[slot]) add(kEnglishBlock + slot, std::string("en\\") + kLanguageSlots[slot], nullptr, kLanguageSlots[slot]);
    }
    // Staged in "\Temp" by the firmware run, never installed.
    t[folded("Flasher.dll")] = {132, {}, {}};
    t[folded("Flasher.exe")] = {133, {}, {}};
    for (const auto& flasher : kFlasherLanguages)
      t[folded(std::string(flasher.folder) + "\\HD FirmwareLang.dll")] = {flasher.id, {}, {}};
    return t;
  }();
  return table;
}

// An install name as a wide text of the script: backslashes doubled.
std::string wideText(const std::string& text) {
  std::string out = "L\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string quotedPath(const fs::path& path) {
  std::string out = "\"";
  for (char c : path.string()) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::optional<CarriedFile> CarriedFileFor(const std::string& relative) {
  auto it = Table().find(folded(relative));
  if (it == Table().end()) return std::nullopt;
  return it->second;
}

bool LeftOutByDesign(const std::string& relative) {
  const std::string name = folded(relative.substr(relative.rfind('/') + 1));
  // The firmware program's texts are carried in the translated languages
  // only: English is its own.
  const bool englishFlasherTexts = folded(relative) == folded("HD FirmwareLang.dll");
  return name == folded("hostserial.dll") || name == folded("AboutboxLang.dll") || englishFlasherTexts;
}

namespace {

// Every carried file of the deliverables by its id, with where it is; the
// paths of the files not carried go to `skipped`.
std::map<unsigned, std::pair<CarriedFile, fs::path>> CarriedFilesOf(const fs::path& deliverables,
                                                                    std::vector<std::string>* skipped) {
  std::map<unsigned, std::pair<CarriedFile, fs::path>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(deliverables, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string relative = fs::relative(it->path(), deliverables).generic_string();
    if (auto file = CarriedFileFor(relative)) {
      files[file->id] = {*file, it->path()};
    } else if (skipped) {
      skipped->push_back(relative);
    }
  }
  return files;
}

}  // namespace

CarriedTable BuildCarriedTable(const fs::path& deliverables, const FirmwareFiles* firmware) {
  CarriedTable table;
  auto files = CarriedFilesOf(deliverables, &table.skipped);
  std::sort(table.skipped.begin(), table.skipped.end());
  if (firmware) {
    files[134] = {{134, {}, {}}, firmware->preloader};
    files[135] = {{135, {}, {}}, firmware->image};
  }
  std::string& s = table.script;
  s = "// The files KilnApp.exe carries, made by the build from what it built.\n#pragma code_page(65001)\n";
  for (const auto& [id, entry] : files) {
    const auto& [file, path] = entry;
    s += std::to_string(id) + " DATA_FILE " + quotedPath(fs::absolute(path)) + "\n";
    if (file.installName.empty()) continue;
    ++table.deviceFiles;
    s += std::to_string(id) + " DATA_FILE_NAME BEGIN " + wideText(file.installName) + " END\n";
    if (!file.alias.empty()) s += std::to_string(id) + " DATA_FILE_ALIAS BEGIN " + wideText(file.alias) + " END\n";
  }
  s += "STRINGTABLE\nBEGIN\n";
  if (firmware) s += "  1 \"" + firmware->version + "\"\n";
  s += "  2 \"" + std::to_string(table.deviceFiles) + "\"\nEND\n";
  return table;
}

std::string SoftwareMapOf(const fs::path& deliverables) {
  std::string map = kPackageHeader;
  for (const auto& [id, entry] : CarriedFilesOf(deliverables, nullptr)) {
    const CarriedFile& file = entry.first;
    if (file.installName.empty()) continue;
    map += file.installName + "\r\n";
    if (!file.alias.empty()) map += file.alias + "\r\n";
  }
  return map;
}

}  // namespace kilnapp
