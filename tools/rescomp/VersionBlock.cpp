#include "VersionBlock.h"

namespace hdk::rescomp {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void padTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}

void putText(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t unit : text) put16(out, unit);
  put16(out, 0);
}

// Appends the node at a 4-byte boundary of `out`; lengths are relative, so
// the boundary of the whole block is what counts.
void encode(const VersionNode& node, std::vector<uint8_t>& out) {
  padTo4(out);
  size_t start = out.size();
  put16(out, 0);  // length, set at the end
  put16(out, node.isText ? node.text.size() + 1 : node.binary.size());
  put16(out, node.isText ? 1 : 0);
  putText(out, node.key);
  padTo4(out);
  if (node.isText) {
    putText(out, node.text);
  } else {
    out.insert(out.end(), node.binary.begin(), node.binary.end());
  }
  for (const VersionNode& child : node.children) encode(child, out);
  size_t length = out.size() - start;
  out[start] = static_cast<uint8_t>(length);
  out[start + 1] = static_cast<uint8_t>(length >> 8);
}

}  // namespace

VersionNode versionRoot(const VersionFixedInfo& fixed) {
  VersionNode root;
  root.key = u"VS_VERSION_INFO";
  auto& v = root.binary;
  put32(v, kVersionSignature);
  put32(v, 0x00010000);  // structure version 1.0
  put32(v, (uint32_t{fixed.fileVersion[0]} << 16) | fixed.fileVersion[1]);
  put32(v, (uint32_t{fixed.fileVersion[2]} << 16) | fixed.fileVersion[3]);
  put32(v, (uint32_t{fixed.productVersion[0]} << 16) | fixed.productVersion[1]);
  put32(v, (uint32_t{fixed.productVersion[2]} << 16) | fixed.productVersion[3]);
  put32(v, fixed.flagsMask);
  put32(v, fixed.flags);
  put32(v, fixed.os);
  put32(v, fixed.type);
  put32(v, fixed.subtype);
  put32(v, 0);  // file date, high and low
  put32(v, 0);
  return root;
}

std::vector<uint8_t> encodeVersionBlock(const VersionNode& root) {
  std::vector<uint8_t> out;
  encode(root, out);
  return out;
}

}  // namespace hdk::rescomp
