#pragma once
// A dial string of V.250 6.3.1 and 27.007 6.2: the number with the characters
// 27.007 allows, the modifiers noted, and the faults a modem refuses.

#include <optional>
#include <string>

namespace hdk::sim {

struct DialString {
  std::string number;        // 0-9 * # + A-D, in order
  bool clirInvoke = false;   // 'I': hide this caller's number
  bool clirSuppress = false; // 'i': show it
  bool invalid = false;      // a character no dial string may hold (a quote)
  std::optional<int> phoneBookIndex;  // ">n": dial a location of the phone book

  bool isServiceString() const;  // 22.030: starts with * or # and ends with #
  bool isPacketDial() const;     // 27.007 10.2.1: *99...# or *98...#
  bool isEmergency() const { return number == "112" || number == "911"; }
};

DialString parseDialString(const std::string& text);

}  // namespace hdk::sim
