// The jacket's flash disk on a fresh handheld: the folder the platform shows
// as a mounted card, filled with the deliverables as the desktop updater
// would fill it.
#pragma once

#include <filesystem>
#include <string>

namespace hdk::layout {

// The disk's folder at the root of the handheld's files.
inline constexpr char16_t kJacketDisk[] = u"Velmor Disk";

// The software map the desktop update writes beside the files.
inline constexpr char kSoftwareMap[] = "Package.txt";

// Mounts the disk (creating it when needed) and copies every file of
// `deliverables` onto it: language files ("...Lang.dll") into the language
// folder `language`, other files at the top, sub-folders as they are; then
// the software map of what the release carries.
// Returns an empty text, or what went wrong.
std::string layOutJacketDisk(const std::filesystem::path& deliverables, const std::u16string& language);

// A language file ("...Lang.dll"), which goes into the language folder.
bool isLanguageFile(const std::filesystem::path& file);

}  // namespace hdk::layout
