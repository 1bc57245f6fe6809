#pragma once
// The calls the modem holds, numbered 1 to 7 as +CLCC reports them.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "modem/Scheduler.h"

namespace hdk::sim {

// 27.007 7.18 +CLCC <stat>.
namespace callstat {
inline constexpr int kActive = 0;
inline constexpr int kHeld = 1;
inline constexpr int kDialing = 2;
inline constexpr int kAlerting = 3;
inline constexpr int kIncoming = 4;
inline constexpr int kWaiting = 5;
}  // namespace callstat

struct Call {
  int index = 0;
  int direction = 0;  // 0 mobile originated, 1 mobile terminated
  int stat = callstat::kDialing;
  int mode = 0;       // 0 voice, 1 data
  bool multiparty = false;
  std::string number;
  int type = 129;
  int validity = 0;   // CLI validity: 0 valid, 1 withheld, 2 not available
  bool numberHidden = false;  // an outgoing call that withholds the caller's number (CLIR invoked)
  std::optional<Scheduler::Id> timer;
};

class CallList {
public:
  static constexpr int kMaxCalls = 7;

  Call* add(Call call) {
    for (int index = 1; index <= kMaxCalls; ++index) {
      if (!find(index)) {
        call.index = index;
        calls_.push_back(std::move(call));
        return &calls_.back();
      }
    }
    return nullptr;
  }
  Call* find(int index) {
    for (auto& c : calls_) if (c.index == index) return &c;
    return nullptr;
  }
  Call* findByStat(int stat) {
    for (auto& c : calls_) if (c.stat == stat) return &c;
    return nullptr;
  }
  int count(int stat) const {
    int n = 0;
    for (const auto& c : calls_) n += c.stat == stat;
    return n;
  }
  std::optional<Call> remove(int index) {
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (it->index == index) {
        Call gone = *it;
        calls_.erase(it);
        return gone;
      }
    }
    return std::nullopt;
  }
  // Ordered by index, as +CLCC lists them.
  std::vector<Call> sorted() const;
  std::vector<Call>& all() { return calls_; }
  bool empty() const { return calls_.empty(); }
  void clear() { calls_.clear(); }

private:
  std::vector<Call> calls_;
};

inline std::vector<Call> CallList::sorted() const {
  std::vector<Call> copy = calls_;
  std::sort(copy.begin(), copy.end(), [](const Call& a, const Call& b) { return a.index < b.index; });
  return copy;
}

}  // namespace hdk::sim
