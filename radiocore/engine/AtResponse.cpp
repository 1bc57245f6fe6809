/*
 * Sets up keyword matchers for one expected response: its own prefix, the final results and the
 * unsolicited lines.
 */
#include "AtResponse.h"

#include "AtStream.h"
#include "UnsolicitedKeywords.h"

namespace {

const char* const kFinalResults[] = {"OK", "ERROR", "+CME ERROR:", "+CMS ERROR:"};

}  // namespace

// Without a prefix the matcher gets an empty table, and `required` is dropped because no line
// could ever meet it.
AtResponse::AtResponse(const char* prefix, bool required)
    : prefix_(prefix), required_(prefix != nullptr && required) {
  prefixMatcher_.setTable(&prefix_, prefix_ == nullptr ? 0 : 1);
  finalMatcher_.setTable(kFinalResults, 4);
  unsolicitedMatcher_.setTable(UnsolicitedKeywords::kTable, UnsolicitedKeywords::kCount);
}

void AtResponse::reset() {
  prefixMatcher_.reset();
  finalMatcher_.reset();
  unsolicitedMatcher_.reset();
}

bool expectLine(AtStream& stream, const char* prefix) {
  AtResponse response(prefix, true);
  stream.expect(response);
  return response.prefixMatcher().isMatched();
}
