// The rules of the SMS options that need no window: the channel ranges a
// cell-broadcast subscription is made of, the channel numbers a person may
// type, the texts a service centre may carry, the lines the lists show, and
// the shipped table of service centres.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "afx/CString.h"

// A half-open range [first, end) of channels or language codes.
struct ValueRange {
  int first = 0;
  int end = 0;
  bool operator==(const ValueRange&) const = default;
};

// The values of entries 0 to count - 1 (negative ones skipped), sorted and
// merged into ranges; consecutive values share one range.
std::vector<ValueRange> BuildRanges(int count, const std::function<int(int)>& valueOf);

// A channel typed by the user: digits only, 0 to 999 (a longer digit string
// would overflow and name some other channel).
std::optional<int> ParseChannel(const CString& text);

// The library keeps at most this many characters of a centre's texts.
constexpr int kMaxCentreName = 39;
constexpr int kMaxCentreNumber = 19;
// A centre's name: not empty, within its length, and without the quote or
// control characters that would end or break the quoted AT parameter.
bool IsValidCentreName(const CString& name);
// A centre's number: an optional leading "+", then digits and the blanks,
// "-" and "/" that group them.
bool IsValidCentreNumber(const CString& number);

// A line of the Sending page's centre list: entry 0 (the SIM's own centre)
// shows its name alone, every other "name (number)".
CString CentreLine(int index, const CString& name, const CString& number);

// A cell-broadcast text on one line: each CR and LF a blank, white space
// trimmed at both ends.
CString CbOneLine(const CString& text);
// A file time as "year-mm-dd, hh:mm", without time-zone conversion.
CString CbDateText(long long fileTime);

// One shipped service centre.
struct FactoryCentre {
  const char16_t* name;
  const char16_t* number;
};
// The shipped table, ended by a row whose name is null.
extern const FactoryCentre kFactoryCentres[];
