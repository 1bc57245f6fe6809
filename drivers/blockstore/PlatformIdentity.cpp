#include "PlatformIdentity.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "win32/hal.h"
#include "win32/hostutil.h"
#include "win32/modules.h"
#include "win32/system.h"

namespace blockstore {
namespace {

struct Hostutil {
  PFN_ReadREGDW readDword = nullptr;
  PFN_WriteREGSZ writeText = nullptr;
  PFN_DeleteREGValue deleteValue = nullptr;
  PFN_VlmReadProtectedHMInfo readInfo = nullptr;
};

const Hostutil& hostutil() {
  static Hostutil bound;
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE module = LoadLibraryW(u"hostutil.dll");
    if (!module) return;
    bound.readDword = reinterpret_cast<PFN_ReadREGDW>(GetProcAddressW(module, u"ReadREGDW"));
    bound.writeText = reinterpret_cast<PFN_WriteREGSZ>(GetProcAddressW(module, u"WriteREGSZ"));
    bound.deleteValue = reinterpret_cast<PFN_DeleteREGValue>(GetProcAddressW(module, u"DeleteREGValue"));
    bound.readInfo = reinterpret_cast<PFN_VlmReadProtectedHMInfo>(GetProcAddressW(module, u"VlmReadProtectedHMInfo"));
  });
  return bound;
}

std::vector<unsigned long> numbers(const std::u16string& text) {
  std::vector<unsigned long> parts(1, 0);
  for (char16_t c : text) {
    if (c == u'.') {
      parts.push_back(0);
    } else if (c >= u'0' && c <= u'9') {
      parts.back() = parts.back() * 10 + (c - u'0');
    } else {
      break;
    }
  }
  return parts;
}

}  // namespace

int CompareVersions(const std::u16string& a, const std::u16string& b) {
  auto x = numbers(a), y = numbers(b);
  x.resize(std::max(x.size(), y.size()));
  y.resize(x.size());
  return x < y ? -1 : x > y ? 1 : 0;
}

std::u16string OemText() {
  WCHAR text[128] = {};
  if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0)) return {};
  text[127] = 0;
  return text;
}

std::u16string ProtectedVersion() {
  auto read = hostutil().readInfo;
  std::vector<BYTE> record(VLM_HM_INFO_SIZE, 0);
  if (!read || !read(VLM_HM_INFO_HANDHELD, record.data(), DWORD(record.size()))) return {};
  std::u16string version;
  for (DWORD at = VLM_HM_INFO_VERSION_OFFSET; at + 1 < record.size(); at += 2) {
    char16_t c = char16_t(record[at] | record[at + 1] << 8);
    if (!c) break;
    version += c;
  }
  return version;
}

DWORD IdentifyPlatform() {
  BYTE reply[HAL_PLATFORM_QUERY_SIZE] = {};
  WORD selector = HAL_PLATFORM_QUERY_SELECTOR;
  DWORD returned = 0;
  if (KernelIoControl(IOCTL_HAL_PLATFORM_QUERY, &selector, sizeof selector, reply, sizeof reply, &returned)) {
    DWORD id = 0;
    std::memcpy(&id, reply + HAL_PLATFORM_ID_OFFSET, sizeof id);
    if (id) return id;
  }
  const std::u16string oem = OemText();
  struct Model {
    const char16_t* name;
    DWORD id;
    const char16_t* threshold;  // a later version gets the id's low bit
  };
  for (const Model& m : {Model{u"eDRO Tessel", 0x410, u"1.40"}, Model{u"eDRO Marrow", 0x510, u"1.52"},
                         Model{u"Kestin QV-4", 0x610, nullptr}}) {
    if (oem.find(m.name) == std::u16string::npos) continue;
    if (m.threshold && CompareVersions(ProtectedVersion(), m.threshold) > 0) return m.id | 1;
    return m.id;
  }
  return 0;
}

bool ReadDword(const std::u16string& key, const char16_t* value, DWORD& out) {
  auto read = hostutil().readDword;
  return read && read(HKEY_LOCAL_MACHINE, key.c_str(), value, &out);
}

bool WriteText(const std::u16string& key, const char16_t* value, const char16_t* text) {
  auto write = hostutil().writeText;
  return write && write(HKEY_LOCAL_MACHINE, key.c_str(), value, text);
}

bool DeleteValue(const std::u16string& key, const char16_t* value) {
  auto remove = hostutil().deleteValue;
  return remove && remove(HKEY_LOCAL_MACHINE, key.c_str(), value);
}

}  // namespace blockstore
