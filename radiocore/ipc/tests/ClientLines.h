// What the tests read from a client process of the channel (IpcTestClient):
// its lines' words, and the bytes of an "answer" or "callback" line's hex
// field.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "IpcCodes.h"

inline std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out(ipc::kAreaSize, 0);
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size() && i / 2 < out.size(); i += 2) {
    out[i / 2] = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

inline std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}
