// One cell-broadcast message: its pages while some are missing, then its text
// and how often the same text was received.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace GSM {

class CbMessage {
 public:
  // A message waiting for `pages` pages.
  CbMessage(int id, int pages, long long time, int language);
  // A complete message.
  CbMessage(int id, const std::u16string& text, long long time, int language);

  // Ignored outside 1 to the page count and for a page already present.
  void setPart(int page, const std::u16string& text);
  void setText(const std::u16string& text);
  bool complete() const;
  // For a message still missing pages, each missing page shows as the
  // placeholder, filled with its page number and the page count.
  std::u16string messageText(const std::u16string& placeholder = u"[Part %d of %d]") const;
  // Only between complete messages: the same text counts one more arrival,
  // another text replaces this message.
  void update(const CbMessage& other);

  int uniqueId() const { return id_; }
  long long created() const { return created_; }
  long long updated() const { return updated_; }
  int count() const { return count_; }
  int language() const { return language_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // The language is not compared.
  bool operator==(const CbMessage& other) const;
  bool operator!=(const CbMessage& other) const { return !(*this == other); }

 private:
  void becomeComplete();

  int id_;
  long long created_;
  long long updated_;
  int count_ = 0;
  std::u16string text_;
  std::vector<std::optional<std::u16string>> pages_;  // empty once complete
  int language_;
};

}  // namespace GSM
