// The modem end of the serial line for in-process tests: it answers the
// handheld as a 27.010 responder would, from frames it takes apart itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Fcs27010.h"
#include "SerialLine.h"

namespace chanmux::testing {

// A frame as the modem builds it; the FCS comes from the bit-by-bit reference.
inline std::vector<uint8_t> frame(uint8_t address, uint8_t control, const std::vector<uint8_t>& information = {}) {
  std::vector<uint8_t> header = {address, control, static_cast<uint8_t>((information.size() << 1) | 1)};
  std::vector<uint8_t> covered = header;
  if ((control & ~0x10) != 0xEF) covered.insert(covered.end(), information.begin(), information.end());
  return concat({bytes({0xF9}), header, information, bytes({fcs27010(covered), 0xF9})});
}

// The responder's UIH on a DLCI (C/R 0) and its responses (C/R 1).
inline std::vector<uint8_t> modemData(uint8_t dlci, const std::vector<uint8_t>& information) {
  return frame(static_cast<uint8_t>((dlci << 2) | 1), 0xEF, information);
}
inline std::vector<uint8_t> modemControl(const std::vector<uint8_t>& message) { return modemData(0, message); }
inline std::vector<uint8_t> modemUa(uint8_t dlci) { return frame(static_cast<uint8_t>((dlci << 2) | 3), 0x73); }
inline std::vector<uint8_t> modemDm(uint8_t dlci) { return frame(static_cast<uint8_t>((dlci << 2) | 3), 0x1F); }

// What the handheld sends as initiator: commands and data with C/R 1.
inline std::vector<uint8_t> handheldSabm(uint8_t dlci) { return frame(static_cast<uint8_t>((dlci << 2) | 3), 0x3F); }
inline std::vector<uint8_t> handheldDisc(uint8_t dlci) { return frame(static_cast<uint8_t>((dlci << 2) | 3), 0x53); }
inline std::vector<uint8_t> handheldData(uint8_t dlci, const std::vector<uint8_t>& information) {
  return frame(static_cast<uint8_t>((dlci << 2) | 3), 0xEF, information);
}
inline std::vector<uint8_t> handheldControl(const std::vector<uint8_t>& message) { return handheldData(0, message); }
// A control-channel response from the handheld: C/R 0 in the address too.
inline std::vector<uint8_t> handheldResponse(const std::vector<uint8_t>& message) { return frame(0x01, 0xEF, message); }
inline std::vector<uint8_t> handheldMsc(uint8_t dlci, uint8_t signals) {
  return handheldControl(bytes({0xE3, 0x07, (dlci << 2) | 3, (signals << 1) | 1, 0x01}));
}

class ScriptedModem : public SerialLine {
 public:
  // Frames written together are taken one by one, as the modem reads them
  // off the line; `writes` holds each frame on its own.
  int write(std::span<const uint8_t> octets) override {
    if (lineBroken) return -1;
    if (octets.size() > takeAtMost) {
      // The line fails part way: what went before the break is all that left.
      octets = octets.first(takeAtMost);
      lineBroken = true;
    }
    if (auto it = rawAnswers.find(std::string(octets.begin(), octets.end())); it != rawAnswers.end()) {
      writes.emplace_back(octets.begin(), octets.end());
      toHandheld(it->second);
      return static_cast<int>(octets.size());
    }
    if (!inMultiplexerMode) {
      writes.emplace_back(octets.begin(), octets.end());
      const std::string line(octets.begin(), octets.end());
      if (line == "AT+CMUX=0\r" && answerCmux) {
        toHandheld("\r\nOK\r\n");
        inMultiplexerMode = true;
      }
      return static_cast<int>(octets.size());
    }
    for (const auto& piece : frames(octets)) {
      writes.push_back(piece);
      answer(piece);
    }
    return static_cast<int>(octets.size());
  }

  int read(std::span<uint8_t> out) override {
    const size_t n = std::min({out.size(), pending.size(), readAtMost});
    std::copy_n(pending.begin(), n, out.begin());
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
  }

  void toHandheld(const std::vector<uint8_t>& octets) { pending.insert(pending.end(), octets.begin(), octets.end()); }
  void toHandheld(const std::string& text) { pending.insert(pending.end(), text.begin(), text.end()); }
  bool hasPending() const { return !pending.empty(); }

  // The writes that were whole frames of the given kind, in order.
  std::vector<std::vector<uint8_t>> writesSince(size_t mark) const {
    return {writes.begin() + static_cast<std::ptrdiff_t>(mark), writes.end()};
  }
  size_t count(const std::vector<uint8_t>& octets) const {
    return static_cast<size_t>(std::count(writes.begin(), writes.end(), octets));
  }

  size_t takeAtMost = SIZE_MAX;  // a write beyond this breaks the line
  size_t readAtMost = SIZE_MAX;  // a read brings no more (a busy line splits answers)
  bool lineBroken = false;
  bool inMultiplexerMode = true;
  bool answerCmux = true;
  bool answerMsc = true;
  std::set<uint8_t> silentDlcis;   // SABM and DISC go unanswered
  std::set<uint8_t> refusedDlcis;  // SABM answered with DM
  int wakeUpFlagAnswers = 0;       // how many flag bursts get one flag back
  std::vector<uint8_t> afterNextMsc;  // sent when the next MSC command arrives
  // Answers to exact writes, sent unframed (flags, "AT\r" on the raw line).
  std::map<std::string, std::vector<uint8_t>> rawAnswers;
  // Answers to command lines, each part in a frame of its own.
  std::map<std::string, std::vector<std::string>> atAnswers;
  std::vector<std::pair<uint8_t, std::string>> received;  // data frames: DLCI and text
  std::vector<std::vector<uint8_t>> writes;
  std::deque<uint8_t> pending;
  std::map<uint8_t, std::string> lines;  // unfinished command line per DLCI

 private:
  // The frames of a write, found by their lengths; anything else stays whole.
  static std::vector<std::vector<uint8_t>> frames(std::span<const uint8_t> octets) {
    std::vector<std::vector<uint8_t>> found;
    for (size_t at = 0; at < octets.size();) {
      const size_t size = at + 3 < octets.size() ? static_cast<size_t>(octets[at + 3] >> 1) + 6 : 0;
      if (octets[at] != 0xF9 || size == 0 || at + size > octets.size() || octets[at + size - 1] != 0xF9)
        return {std::vector<uint8_t>(octets.begin(), octets.end())};
      found.emplace_back(octets.begin() + static_cast<std::ptrdiff_t>(at),
                         octets.begin() + static_cast<std::ptrdiff_t>(at + size));
      at += size;
    }
    return found;
  }

  void answer(const std::vector<uint8_t>& w) {
    if (w == bytes({0xF9, 0xF9, 0xF9, 0xF9})) {
      if (wakeUpFlagAnswers > 0) {
        --wakeUpFlagAnswers;
        toHandheld(bytes({0xF9}));
      }
      return;
    }
    if (w.size() < 6 || w.front() != 0xF9 || w.back() != 0xF9) return;
    const uint8_t dlci = w[1] >> 2;
    const uint8_t control = w[2];
    if (control == 0x3F && !silentDlcis.count(dlci)) toHandheld(refusedDlcis.count(dlci) ? modemDm(dlci) : modemUa(dlci));
    if (control == 0x53 && !silentDlcis.count(dlci)) {
      toHandheld(modemUa(dlci));
      if (dlci == 0) inMultiplexerMode = false;  // DISC on the control channel closes the multiplexer down
    }
    // An MSC command on the control channel is answered with its echo.
    if (control == 0xEF && dlci != 0) {
      // A command line may come in several frames; the modem acts on its CR.
      std::string& line = lines[dlci];
      line.append(w.begin() + 4, w.end() - 2);
      if (line.empty() || line.back() != '\r') return;
      received.emplace_back(dlci, line);
      if (auto it = atAnswers.find(line); it != atAnswers.end())
        for (const auto& part : it->second) toHandheld(modemData(dlci, bytes(part)));
      line.clear();
    }
    if (control == 0xEF && dlci == 0 && w.size() >= 11 && w[4] == 0xE3) {
      toHandheld(afterNextMsc);
      afterNextMsc.clear();
      if (answerMsc) toHandheld(modemControl(bytes({0xE1, 0x07, w[6], w[7], w[8]})));
    }
  }
};

}  // namespace chanmux::testing
