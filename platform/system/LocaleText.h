// One text of a locale as the platform's locale calls give it: the locale
// table's, or for the user's default locale the user's own picture or marker
// when one is set and `type` does not carry LOCALE_NOUSEROVERRIDE.
#pragma once

#include <string>

#include "win32/locale.h"

namespace hdk::locales {

// False for an unknown locale or type.
bool localeText(LCID locale, LCTYPE type, std::u16string& text);

}  // namespace hdk::locales
