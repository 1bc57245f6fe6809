// The text a delivery status report shows: the library's template with the
// recipient's name, the status value and its meaning filled in.
#pragma once

#include "StringBuffer.h"

StringBuffer formatStatusReportText(int status, const StringBuffer& recipient);
// The same with a template of the caller's: "^0" the recipient, "^1" the
// status value, "^2" its meaning; "^" and any other character are dropped.
StringBuffer expandStatusReportTemplate(const WCHAR* pattern, int status, const StringBuffer& recipient);
