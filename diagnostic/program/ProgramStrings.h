// The program's strings, from its language file when that loaded.
#pragma once

#include <string>

#include "DiagnosticTexts.h"

namespace diagnostic {

std::u16string programString(UINT id);
// programString as a loader for the shared text rules.
const StringLoader& programStrings();

}  // namespace diagnostic
