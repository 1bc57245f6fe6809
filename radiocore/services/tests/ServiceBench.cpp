#include "ServiceBench.h"

#include "ErrorMessageBox.h"

std::vector<std::u16string>& shownMessages() {
  static std::vector<std::u16string> shown;
  return shown;
}

// This program stands in for the platform's message box.
void showErrorMessageBox(const WCHAR* text, const WCHAR*) { shownMessages().emplace_back(text); }
