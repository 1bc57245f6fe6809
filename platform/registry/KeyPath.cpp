#include "KeyPath.h"

#include "win32/errors.h"

namespace hdk::registry {

LONG splitKeyPath(LPCWSTR path, std::vector<std::u16string>& names) {
  names.clear();
  if (!path || !*path) return ERROR_SUCCESS;
  std::u16string current;
  const WCHAR* p = path;
  for (;; ++p) {
    if (*p == u'\\' || *p == 0) {
      if (current.empty()) {
        // Only a single trailing separator is tolerated.
        if (*p == 0 && !names.empty() && p[-1] == u'\\') return ERROR_SUCCESS;
        return ERROR_BAD_PATHNAME;
      }
      if (current.size() > kMaxNameChars) return ERROR_INVALID_PARAMETER;
      names.push_back(std::move(current));
      current.clear();
      if (*p == 0) return ERROR_SUCCESS;
    } else {
      current += *p;
    }
  }
}

}  // namespace hdk::registry
