#include "ObjectStore.h"

#include <unistd.h>

#include <random>

#include "hdk/Device.h"

namespace hdk::files {
namespace {

const char* const kFreshFolders[] = {
    "Windows", "Windows/Start Menu", "Windows/Start Menu/Programs", "Windows/StartUp",
    "My Documents", "Temp", "Program Files",
};

}  // namespace

std::filesystem::path objectStore() {
  auto root = objectStoreRoot();
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec)) return root;
  std::random_device random;
  auto temp = root;
  temp += ".new-" + std::to_string(getpid()) + "-" + std::to_string(random());
  for (const char* folder : kFreshFolders) std::filesystem::create_directories(temp / folder, ec);
  // Another process may have won the race; its store is as good as ours.
  if (rename(temp.c_str(), root.c_str()) != 0) std::filesystem::remove_all(temp, ec);
  return root;
}

}  // namespace hdk::files
