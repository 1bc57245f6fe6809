// regtool: lists, reads and writes the registry of a handheld.
//
//   regtool [--device DIR] list   ROOT\path          subkeys and values of one key
//   regtool [--device DIR] dump   ROOT[\path]        the whole tree below a key
//   regtool [--device DIR] get    ROOT\path NAME     one value ("" = the default value)
//   regtool [--device DIR] set    ROOT\path NAME TYPE VALUE...
//   regtool [--device DIR] delete-value ROOT\path NAME
//   regtool [--device DIR] delete-key   ROOT\path
//
// ROOT is HKLM, HKCU or HKCR (or the long names); TYPE is sz, expand_sz,
// multi_sz, dword, binary or none. The handheld is --device, else HALCYON_DEVICE.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ValueText.h"
#include "hdk/Device.h"
#include "hdk/RegistryDatabase.h"
#include "hdk/Text.h"
#include "win32/registry.h"

namespace {

using hdk::regtool::formatValue;

int usage() {
  std::fprintf(stderr,
               "usage: regtool [--device DIR] list|dump|get|set|delete-value|delete-key ROOT\\path [NAME [TYPE "
               "VALUE...]]\n");
  return 2;
}

struct KeyPath {
  HKEY root = nullptr;
  std::u16string sub;
};

bool parseKeyPath(const std::string& text, KeyPath& out) {
  auto slash = text.find('\\');
  std::string root = text.substr(0, slash);
  for (auto& c : root) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") {
    out.root = HKEY_LOCAL_MACHINE;
  } else if (root == "HKCU" || root == "HKEY_CURRENT_USER") {
    out.root = HKEY_CURRENT_USER;
  } else if (root == "HKCR" || root == "HKEY_CLASSES_ROOT") {
    out.root = HKEY_CLASSES_ROOT;
  } else {
    return false;
  }
  out.sub = hdk::fromUtf8(slash == std::string::npos ? "" : text.substr(slash + 1));
  return true;
}

std::string utf8(const std::u16string& text) { return hdk::toUtf8(text); }

int fail(const char* what, LONG rc) {
  std::string why = hdk::registry::openError();
  if (!why.empty()) {
    std::fprintf(stderr, "regtool: %s\n", why.c_str());
  } else {
    std::fprintf(stderr, "regtool: %s failed with error %d\n", what, static_cast<int>(rc));
  }
  return 1;
}

std::vector<uint8_t> bytesOf(HKEY key, const std::u16string& name, DWORD& type, LONG& rc) {
  DWORD size = 0;
  rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (rc == ERROR_SUCCESS) rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
  data.resize(size);
  return data;
}

// Lists one key; with recurse, its subkeys follow, indented by depth.
LONG listKey(HKEY key, const std::string& path, bool recurse) {
  std::printf("[%s]\n", path.c_str());
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD chars = 256, type = 0, size = 0;
    LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    std::u16string valueName(name, chars);
    auto data = bytesOf(key, valueName, type, rc);
    if (rc != ERROR_SUCCESS) return rc;
    std::printf("  \"%s\" %s %s\n", utf8(valueName).c_str(), hdk::regtool::typeName(type).c_str(),
                formatValue(type, data).c_str());
  }
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD chars = 256;
    LONG rc = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    children.emplace_back(name, chars);
  }
  for (const auto& child : children) {
    std::string childPath = path + "\\" + utf8(child);
    if (!recurse) {
      std::printf("  %s\\\n", utf8(child).c_str());
      continue;
    }
    HKEY sub = nullptr;
    LONG rc = RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub);
    if (rc != ERROR_SUCCESS) return rc;
    rc = listKey(sub, childPath, true);
    RegCloseKey(sub);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--device") {
    setenv("HALCYON_DEVICE", args[1].c_str(), 1);
    hdk::resetDeviceDirectory();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) return usage();
  const std::string& command = args[0];
  KeyPath path;
  if (!parseKeyPath(args[1], path)) {
    std::fprintf(stderr, "regtool: unknown root or malformed key path: %s\n", args[1].c_str());
    return 2;
  }

  if (command == "set") {
    if (args.size() < 5) return usage();
    auto type = hdk::regtool::parseType(args[3]);
    if (!type) return usage();
    auto value = hdk::regtool::parseValue(*type, std::vector<std::string>(args.begin() + 4, args.end()));
    if (!value) {
      std::fprintf(stderr, "regtool: malformed %s value\n", hdk::regtool::typeName(*type).c_str());
      return 2;
    }
    auto name = hdk::fromUtf8(args[2]);
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(path.root, path.sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return fail("creating the key", rc);
    rc = RegSetValueExW(key, name.c_str(), 0, value->type, value->bytes.data(),
                        static_cast<DWORD>(value->bytes.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : fail("setting the value", rc);
  }

  if (command == "delete-key") {
    LONG rc = RegDeleteKeyW(path.root, path.sub.c_str());
    return rc == ERROR_SUCCESS ? 0 : fail("deleting the key", rc);
  }

  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(path.root, path.sub.c_str(), 0, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) return fail("opening the key", rc);
  if (command == "list" || command == "dump") {
    rc = listKey(key, args[1], command == "dump");
  } else if (command == "get" && args.size() == 3) {
    DWORD type = 0;
    auto data = bytesOf(key, hdk::fromUtf8(args[2]), type, rc);
    if (rc == ERROR_SUCCESS) std::printf("%s %s\n", hdk::regtool::typeName(type).c_str(), formatValue(type, data).c_str());
  } else if (command == "delete-value" && args.size() == 3) {
    rc = RegDeleteValueW(key, hdk::fromUtf8(args[2]).c_str());
  } else {
    RegCloseKey(key);
    return usage();
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 0 : fail(command.c_str(), rc);
}
