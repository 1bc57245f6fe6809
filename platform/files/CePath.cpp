#include "hdk/CePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "ObjectStore.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/errors.h"

namespace hdk {
namespace {

constexpr size_t kMaxComponentChars = 255;

bool validNameChar(char16_t c) {
  if (c < 0x20) return false;
  switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'|': case u'?': case u'*':
      return false;
    default:
      return true;
  }
}

// The entry of dir whose name matches name without regard to case; the exact
// spelling wins when it exists.
bool findEntry(const std::filesystem::path& dir, const std::string& name, const std::u16string& wideName,
               std::string& found) {
  struct stat st;
  if (lstat((dir / name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  auto folded = foldCase(wideName);
  bool hit = false;
  while (dirent* e = readdir(d)) {
    if (foldCase(fromUtf8(e->d_name)) == folded) {
      found = e->d_name;
      hit = true;
      break;
    }
  }
  closedir(d);
  return hit;
}

}  // namespace

bool isDeviceName(std::u16string_view name) {
  if (name.size() != 5 || name[4] != u':' || name[3] < u'0' || name[3] > u'9') return false;
  for (size_t i = 0; i < 3; ++i) {
    char16_t c = upperCase(name[i]);
    if (c < u'A' || c > u'Z') return false;
  }
  return true;
}

DWORD resolveCePath(std::u16string_view cePath, ResolvedPath& out) {
  out = ResolvedPath{};
  if (cePath.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  std::vector<std::u16string> parts;
  std::u16string current;
  auto flush = [&]() -> DWORD {
    if (current.empty() || current == u".") {
    } else if (current == u"..") {
      if (parts.empty()) return ERROR_ACCESS_DENIED;
      parts.pop_back();
    } else {
      if (current.size() > kMaxComponentChars) return ERROR_FILENAME_EXCED_RANGE;
      for (size_t i = 0; i < current.size(); ++i) {
        char16_t c = current[i];
        if (!validNameChar(c)) return ERROR_INVALID_NAME;
        // A lone surrogate has no host spelling of its own.
        if (c >= 0xDC00 && c <= 0xDFFF) return ERROR_INVALID_NAME;
        if (c >= 0xD800 && c <= 0xDBFF) {
          if (i + 1 >= current.size() || current[i + 1] < 0xDC00 || current[i + 1] > 0xDFFF) return ERROR_INVALID_NAME;
          ++i;
        }
      }
      parts.push_back(current);
    }
    current.clear();
    return ERROR_SUCCESS;
  };
  for (char16_t c : cePath) {
    if (c == u'\\' || c == u'/') {
      if (DWORD rc = flush(); rc != ERROR_SUCCESS) return rc;
    } else {
      current += c;
    }
  }
  if (DWORD rc = flush(); rc != ERROR_SUCCESS) return rc;

  std::filesystem::path at = files::objectStore();
  if (parts.empty()) {
    out.host = at;
    out.exists = out.isDirectory = out.isRoot = true;
    return ERROR_SUCCESS;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string name = toUtf8(parts[i]);
    bool last = i + 1 == parts.size();
    std::string found;
    if (!findEntry(at, name, parts[i], found)) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      out.host = at / name;
      return ERROR_SUCCESS;
    }
    at /= found;
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) return last ? (out.host = at, ERROR_SUCCESS) : ERROR_PATH_NOT_FOUND;
    // Links could lead out of the store: they are never followed.
    if (S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (!last && !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    if (last) {
      out.exists = true;
      out.isDirectory = S_ISDIR(st.st_mode);
    }
  }
  out.host = at;
  return ERROR_SUCCESS;
}

bool toCePath(const std::filesystem::path& host, std::u16string& cePath) {
  auto root = objectStoreRoot().lexically_normal();
  auto rel = host.lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return false;
  cePath.clear();
  for (const auto& part : rel) {
    if (part == ".") continue;
    cePath += u"\\" + fromUtf8(part.string());
  }
  if (cePath.empty()) cePath = u"\\";
  return true;
}

}  // namespace hdk
