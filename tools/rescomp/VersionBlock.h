// Version blocks (type 16) in the handheld's layout: a tree of nodes, each
//   u16 length (the node with its children, without padding after it)
//   u16 value length (characters with the terminator for a text, else bytes)
//   u16 type (1 text, 0 binary)
//   key in UTF-16 with terminator, padding to 4, value, padding to 4, children
// The root is "VS_VERSION_INFO" whose value is the 52-byte fixed information
// (signature 0xFEEF04BD). A script that writes its "StringFileInfo" first,
// with an 8-character table key such as "040904b0", puts the fixed
// information at byte 40, the string information at 92, its first table at
// 128 and the first string at 152, where readers of the block look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hdk::rescomp {

struct VersionFixedInfo {
  uint16_t fileVersion[4] = {0, 0, 0, 0};
  uint16_t productVersion[4] = {0, 0, 0, 0};
  uint32_t flagsMask = 0;
  uint32_t flags = 0;
  uint32_t os = 0;
  uint32_t type = 0;
  uint32_t subtype = 0;
};

struct VersionNode {
  std::u16string key;
  bool isText = false;
  std::u16string text;          // without terminator; it is added
  std::vector<uint8_t> binary;  // when not a text
  std::vector<VersionNode> children;
};

inline constexpr uint32_t kVersionSignature = 0xFEEF04BD;

VersionNode versionRoot(const VersionFixedInfo& fixed);
std::vector<uint8_t> encodeVersionBlock(const VersionNode& root);

}  // namespace hdk::rescomp
