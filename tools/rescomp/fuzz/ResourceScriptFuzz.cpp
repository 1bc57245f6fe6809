// A resource script, as a developer or a translator writes it. Oracle: the
// compiler reads it or names the line it refuses, and never fails otherwise;
// an #include is read from the input's own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ResourceScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto contents = hdk::rescomp::parseResourceScript(
      text, [&](const std::string&) -> std::optional<std::string> { return text.substr(0, text.size() / 2); },
      &error);
  if (!contents && error.rfind("line ", 0) != 0) std::abort();
  return 0;
}
