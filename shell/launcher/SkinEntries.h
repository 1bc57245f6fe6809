// The skins the selection dialog lists: one entry per skin file, duplicates
// of a skin in both folders dropped, and two different skins of one name told
// apart by where they lie.
#pragma once

#include <string>
#include <vector>

#include "LauncherSkinFormat.h"

struct SkinEntry {
  std::u16string path;
  std::u16string name;
  LauncherSkinVersion version;
};

// Adds `entry` unless a listed entry has the same name (case-insensitive)
// and the same version values. A listed entry of the same name with other
// values becomes "<name> <firstMark>" and the new one "<name> <secondMark>".
void AddSkinEntry(std::vector<SkinEntry>& entries, SkinEntry entry, const std::u16string& firstMark,
                  const std::u16string& secondMark);

// The launcher's preference block 0: the skin path as UTF-16 text and its
// zero. Nothing, an empty text or a block without its zero within its size
// give the default path.
std::u16string SkinPathFromBlock(const void* data, size_t size);
// The block's bytes for a path: (length + 1) x 2.
std::vector<uint8_t> SkinPathBlock(const std::u16string& path);

inline constexpr char16_t kDefaultSkinPath[] = u"\\Velmor Disk\\Launcher Skins\\Grey.lsk";
