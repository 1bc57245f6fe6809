// The network's name for its operator, from the vendor's report "_QPON:":
// the coding (0 GSM 7-bit packed, 1 8-bit, 2 UCS-2), a comma, the name as
// hexadecimal text, a comma and a number that is not used.
#pragma once

#include "Event.h"
#include "StringBuffer.h"

class AtStream;

class OperatorNameEvent : public Event {
 public:
  // Reads the report's fields from behind its keyword.
  explicit OperatorNameEvent(AtStream& stream);
  // A name already decoded.
  explicit OperatorNameEvent(const WCHAR* name) : name_(name) {}

  // Stores the name as the device's network name, when there is one.
  void dispatch() override;

  // The name in `hex` (whole bytes; whole characters for UCS-2), empty for an
  // unknown coding. A trailing odd digit is left out.
  static void decode(int coding, const char* hex, StringBuffer& name);
  const WCHAR* getName() const { return name_.getText(); }

 private:
  StringBuffer name_;
};
