// One call-control table: rows of a call situation (word A) and up to four
// operation codes (word B), read from the library's "CMD_MAP" resources.
#pragma once

#include <cstdint>

#include "CallTable.h"
#include "Result.h"

// The counts of a call table that the rows compare.
struct CallSummary {
  int incoming = 0;
  int outgoing = 0;  // dialling or alerting
  int active = 0;
  int held = 0;
  int waiting = 0;
  bool multiparty = false;

  static CallSummary of(const CallTable& table);
};

class CmdMapTable {
 public:
  static constexpr int kActivate = 256;
  static constexpr int kRelease = 257;
  static constexpr int kHold = 258;
  static constexpr int kConference = 259;
  // Row classes.
  static constexpr int cAnyCall = 0;
  static constexpr int cActiveCall = 1;
  static constexpr int cHeldCall = 2;
  static constexpr int cAllCalls = 3;
  static constexpr int cWaitingCall = 4;
  static constexpr int cIncomingCall = 5;
  static constexpr int cOutgoingCall = 6;
  static constexpr int kNoOperation = 13;

  // False when the text module holds no such table or a broken one.
  bool load(int id);
  // From the rows' bytes as stored (count, then word pairs).
  bool loadFrom(const unsigned char* bytes, uint32_t size);

  // The class of the index in that table: 3 for index 8, else by the entry's
  // state. 4270 without an entry, 4271 for a state outside 0 to 5.
  static GSM::Result classify(const CallTable& table, int index, int& rowClass);
  // The operations of the first row that fits; 4225 when none does.
  GSM::Result match(const CallSummary& summary, int rowClass, int codes[4], int& count) const;

  int rowCount() const { return rowCount_; }

  static bool fits(uint16_t wordA, const CallSummary& summary, int rowClass);

 private:
  const unsigned char* rows_ = nullptr;
  int rowCount_ = 0;
};
