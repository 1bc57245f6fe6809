#include "SaveAsPath.h"

#include "win32/types.h"

namespace {

constexpr std::u16string_view kExtension = u".txt";
// A path buffer of MAX_PATH characters holds MAX_PATH - 1 and its terminator.
constexpr size_t kLongestPath = MAX_PATH - 1;

}  // namespace

bool validSaveAsName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"\\/:*?\"<>|") == std::u16string_view::npos;
}

size_t saveAsNameLimit(std::u16string_view folder) {
  const size_t taken = folder.size() + 1 + kExtension.size();
  return taken >= kLongestPath ? 0 : kLongestPath - taken;
}

std::u16string saveAsPath(std::u16string_view folder, std::u16string_view name) {
  if (!validSaveAsName(name) || name.size() > saveAsNameLimit(folder)) return {};
  std::u16string path(folder);
  path += u'\\';
  path += name;
  path += kExtension;
  return path;
}
