#include "DriverTexts.h"

#include "hdk/Modules.h"
#include "win32/resources.h"

namespace chanmux {
namespace {

constexpr int kLongestText = 512;

}  // namespace

DriverTexts::DriverTexts()
    : language_(LoadLibraryExW(u"ChanmuxLang.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}

DriverTexts::~DriverTexts() {
  if (language_) FreeLibrary(language_);
}

std::u16string DriverTexts::text(UINT id) const {
  WCHAR buffer[kLongestText];
  for (HMODULE module : {language_, hdk::thisModule()}) {
    if (!module) continue;
    const int n = LoadStringW(module, id, buffer, kLongestText);
    if (n > 0) return std::u16string(buffer, static_cast<size_t>(n));
  }
  return {};
}

}  // namespace chanmux
