// Shows the library's error texts to the user in message boxes.
#pragma once

#include "Result.h"
#include "win32/types.h"

namespace GSM {

class Io {
 public:
  static void showErrorMessage(const WCHAR* text);
  static void showErrorMessage(UINT stringId);
  // The first text, the delimiter and the second text.
  static void showErrorMessage(const WCHAR* text, const WCHAR* detail);
  static void showErrorMessage(const Result& result);
  static void showErrorMessage(const WCHAR* text, const Result& result);

 protected:
  static const WCHAR* getErrorCaption();
  static const WCHAR* getDelimiter();
  // Valid until the next call.
  static const WCHAR* getOutOfMemoryText();
  static const WCHAR* getEmpty();
};

}  // namespace GSM
