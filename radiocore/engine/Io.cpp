#include "Io.h"

#include <new>

#include "ErrorMessageBox.h"
#include "ResultCodes.h"
#include "StringBuffer.h"
#include "win32/strings.h"

namespace GSM {

void Io::showErrorMessage(const WCHAR* text) {
  showErrorMessageBox(text != nullptr ? text : getEmpty(), getErrorCaption());
}

void Io::showErrorMessage(UINT stringId) {
  StringBuffer text;
  text.loadString(stringId);
  showErrorMessage(text.getText());
}

void Io::showErrorMessage(const WCHAR* text, const WCHAR* detail) {
  if (text == nullptr) text = getEmpty();
  if (detail == nullptr) detail = getEmpty();
  const int length = lstrlenW(text) + lstrlenW(getDelimiter()) + lstrlenW(detail);
  WCHAR* joined = new (std::nothrow) WCHAR[static_cast<size_t>(length) + 1];
  if (joined == nullptr) {
    showErrorMessage(getOutOfMemoryText());
    return;
  }
  lstrcpyW(joined, text);
  lstrcatW(joined, getDelimiter());
  lstrcatW(joined, detail);
  showErrorMessage(joined);
  delete[] joined;
}

void Io::showErrorMessage(const Result& result) { showErrorMessage(result.getErrorMessage()); }

void Io::showErrorMessage(const WCHAR* text, const Result& result) {
  showErrorMessage(text, result.getErrorMessage());
}

const WCHAR* Io::getErrorCaption() { return u"HDX"; }

const WCHAR* Io::getDelimiter() { return u"\r\n"; }

const WCHAR* Io::getOutOfMemoryText() {
  static thread_local StringBuffer text;
  if (!text.loadString(ResultCodes::kNotEnoughMemory)) return u"<out of memory>";
  return text.getText();
}

const WCHAR* Io::getEmpty() { return u""; }

}  // namespace GSM
