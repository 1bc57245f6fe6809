// The text a delivery status report shows: the library's template with the
// recipient's name, the status value and its meaning filled in.
#pragma once

#include "StringBuffer.h"

StringBuffer formatStatusReportText(int status, const StringBuffer& recipient);
