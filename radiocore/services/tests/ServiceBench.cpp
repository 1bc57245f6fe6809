#include "ServiceBench.h"

#include "ErrorMessageBox.h"

std::vector<std::u16string>& shownMessages() {
  static std::vector<std::u16string> shown;
  return shown;
}

std::vector<HCURSOR>& cursorsAtMessages() {
  static std::vector<HCURSOR> cursors;
  return cursors;
}

// This program stands in for the platform's message box.
void showErrorMessageBox(const WCHAR* text, const WCHAR*) {
  shownMessages().emplace_back(text);
  cursorsAtMessages().push_back(GetCursor());
}
