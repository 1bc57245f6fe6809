/*
 * Loads one text by its string-table id and returns it by value.
 */
#include "SmsStrings.h"

CString LoadSmsString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}
