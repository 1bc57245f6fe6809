#include "ProgramStrings.h"

#include "afx/CString.h"

namespace diagnostic {

std::u16string programString(UINT id) {
  CString text;
  text.LoadString(id);
  return std::u16string(static_cast<LPCWSTR>(text));
}

const StringLoader& programStrings() {
  static const StringLoader loader = programString;
  return loader;
}

}  // namespace diagnostic
