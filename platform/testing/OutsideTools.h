// Host files and the outside tools (dosfstools, mtools) for the tests that
// check a disk image with programs that know nothing of ours.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hdk::testing {

inline std::vector<uint8_t> readHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeHostFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline void writeHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  writeHostFile(path, bytes.data(), bytes.size());
}

// Runs a shell command line with the file-system tools on the path (mtools
// without its drive-geometry check); its exit status, what it printed in
// `output`.
inline int runTool(const std::string& command, std::string* output = nullptr) {
  std::string line = "MTOOLS_SKIP_CHECK=1 PATH=$PATH:/usr/sbin:/sbin " + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether dosfstools and mtools are on the path (tools/install-deps.sh
// installs them).
inline bool diskToolsInstalled() {
  return runTool("command -v mkfs.fat && command -v fsck.fat && command -v mcopy") == 0;
}

}  // namespace hdk::testing
