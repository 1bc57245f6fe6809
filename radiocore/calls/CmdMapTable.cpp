#include "CmdMapTable.h"

#include "CallCodes.h"
#include "LibraryStrings.h"
#include "win32/resources.h"

namespace {

const WCHAR kCmdMapType[] = u"CMD_MAP";

uint16_t wordAt(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 1- and 2-bit fields: 2 stands for "zero or one".
bool smallCountFits(int rowValue, int count) {
  if (rowValue == 2) return count == 0 || count == 1;
  if (count == 2) return rowValue == 0 || rowValue == 1;
  return rowValue == count;
}

// 3-bit fields: 6 stands for one to four, 7 for two to five.
bool countFits(int rowValue, int count) {
  if (rowValue == 6) return count >= 1 && count <= 4;
  if (rowValue == 7) return count >= 2 && count <= 5;
  if (count == 6) return rowValue >= 1 && rowValue <= 4;
  if (count == 7) return rowValue >= 2 && rowValue <= 5;
  return rowValue == count;
}

}  // namespace

CallSummary CallSummary::of(const CallTable& table) {
  CallSummary summary;
  summary.incoming = table.countInState(CallEntry::cIncoming);
  summary.outgoing = table.countInState(CallEntry::cDialling) + table.countInState(CallEntry::cAlerting);
  summary.active = table.countInState(CallEntry::cActive);
  summary.held = table.countInState(CallEntry::cHeld);
  summary.waiting = table.countInState(CallEntry::cWaiting);
  summary.multiparty = table.isMultiparty();
  return summary;
}

bool CmdMapTable::load(int id) {
  HMODULE module = getStringModule();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), kCmdMapType);
  if (found == nullptr) return false;
  HGLOBAL data = LoadResource(module, found);
  const auto* bytes = static_cast<const unsigned char*>(data != nullptr ? LockResource(data) : nullptr);
  return loadFrom(bytes, SizeofResource(module, found));
}

bool CmdMapTable::loadFrom(const unsigned char* bytes, uint32_t size) {
  rows_ = nullptr;
  rowCount_ = 0;
  if (bytes == nullptr || size < 2) return false;
  const auto count = static_cast<int16_t>(wordAt(bytes));
  // A count the resource cannot hold would read past its end.
  if (count < 0 || 2u + 4u * static_cast<uint32_t>(count) > size) return false;
  rows_ = bytes + 2;
  rowCount_ = count;
  return true;
}

GSM::Result CmdMapTable::classify(const CallTable& table, int index, int& rowClass) {
  if (index == CallTable::kAllCalls) {
    rowClass = cAllCalls;
    return GSM::Result();
  }
  const CallEntry* entry = table.entry(index);
  if (entry == nullptr) return GSM::Result(0, CallCodes::kUnknownId, GSM::Result::cStringId);
  switch (entry->state) {
    case CallEntry::cActive: rowClass = cActiveCall; break;
    case CallEntry::cHeld: rowClass = cHeldCall; break;
    case CallEntry::cDialling:
    case CallEntry::cAlerting: rowClass = cOutgoingCall; break;
    case CallEntry::cIncoming: rowClass = cIncomingCall; break;
    case CallEntry::cWaiting: rowClass = cWaitingCall; break;
    default: return GSM::Result(0, CallCodes::kIllegalStatus, GSM::Result::cStringId);
  }
  return GSM::Result();
}

bool CmdMapTable::fits(uint16_t a, const CallSummary& summary, int rowClass) {
  const int wanted = a & 0xF;
  if (wanted != cAnyCall && wanted != rowClass) return false;
  if (((a >> 4 & 0x3) != 0) != summary.multiparty) return false;
  return smallCountFits(a >> 6 & 0x3, summary.waiting) && countFits(a >> 8 & 0x7, summary.held) &&
         countFits(a >> 11 & 0x7, summary.active) && smallCountFits(a >> 14 & 0x1, summary.outgoing) &&
         smallCountFits(a >> 15 & 0x1, summary.incoming);
}

GSM::Result CmdMapTable::match(const CallSummary& summary, int rowClass, int codes[4], int& count) const {
  for (int row = 0; row < rowCount_; ++row) {
    const unsigned char* at = rows_ + 4 * row;
    if (!fits(wordAt(at), summary, rowClass)) continue;
    const uint16_t b = wordAt(at + 2);
    count = 0;
    for (int nibble = 0; nibble < 4; ++nibble) {
      codes[nibble] = b >> (12 - 4 * nibble) & 0xF;
      if (codes[nibble] != kNoOperation) ++count;
    }
    return GSM::Result();
  }
  return GSM::Result(0, CallCodes::kItemNotFound, GSM::Result::cStringId);
}
