// The jacket's disk as the handheld meets it: a FAT volume on the simulated
// flash chips, which the device manager's driver serves and the platform's
// file system mounts when the jacket is inserted.
#pragma once

#include <filesystem>
#include <string>

namespace hdk::layout {

// Two Intel 128-Mbit chips on the 32-bit bus: the largest flash the jacket's
// driver knows, 32 MB.
inline constexpr uint32_t kFlashDiskBytes = 32u << 20;

// Writes the deliverables (as layOutJacketDisk places them) onto a fresh FAT
// volume in the handheld's flash image, gives the handheld the jacket's flash
// and its platform identity, and registers the disk driver's key. Programs
// and libraries go without their debugging sections, as a release would;
// given a folder `kept`, their stripped copies and the laid-out image are
// kept there for the next layout of the same build. Returns an empty text, or what went wrong.
std::string layOutFlashDisk(const std::filesystem::path& deliverables, const std::u16string& language,
                            const std::filesystem::path& kept = {});

// The jacket as it comes before any software was written to it: an empty
// FAT volume on its flash, the flash and the disk driver's key as above.
std::string layOutEmptyFlashDisk();

// Puts a file onto the volume of the handheld's flash image, as a card
// reader writes it while the jacket is out of the handheld (the chips then
// hold all the driver wrote back). Returns an empty text, or what went wrong.
std::string putOnFlashDisk(const std::u16string& path, const std::filesystem::path& from);

}  // namespace hdk::layout
