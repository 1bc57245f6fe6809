#pragma once
// The range lists of 27.005 +CSCB ("0,1,5,320-478,922") over a bit set.

#include <string>
#include <vector>

namespace hdk::sim {

// Sets (or clears) every value listed; false for malformed text or values
// outside the set.
bool applyRangeList(const std::string& text, std::vector<bool>& set, bool value);
std::string formatRangeList(const std::vector<bool>& set);

}  // namespace hdk::sim
