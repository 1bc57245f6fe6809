/*
 * Holds one broadcast message, either gathering pages or complete. An empty pages_ is what marks
 * it complete: a message built from a text starts that way, and one built from a page count gets
 * there through setPart() or setText(). update() then folds a newer complete message into an older
 * one.
 */
#include "CbMessage.h"

#include <algorithm>

#include "CscbLine.h"

namespace GSM {
namespace {

int limitLanguage(int language) {
  // Values outside 0-15 become 15, no language: both -1 and 16 give 15.
  return language < 0 || language > CscbLine::kNoLanguage ? CscbLine::kNoLanguage : language;
}

std::u16string fill(const std::u16string& placeholder, int page, int pages) {
  std::u16string out;
  int values[2] = {page, pages};
  int next = 0;
  for (size_t i = 0; i < placeholder.size(); ++i) {
    // Only the first two "%d" are filled, page before count: "[%d/%d]" for page 2 of 3 gives
    // "[2/3]". A third one stays as written.
    if (placeholder[i] == u'%' && i + 1 < placeholder.size() && placeholder[i + 1] == u'd' && next < 2) {
      for (char c : std::to_string(values[next++])) out += static_cast<char16_t>(c);
      ++i;
    } else {
      out += placeholder[i];
    }
  }
  return out;
}

}  // namespace

// At least one page is kept, because an empty pages_ would read as complete.
CbMessage::CbMessage(int id, int pages, long long time, int language)
    : id_(id), created_(time), updated_(time), pages_(static_cast<size_t>(std::clamp(pages, 1, 15))),
      language_(limitLanguage(language)) {}

CbMessage::CbMessage(int id, const std::u16string& text, long long time, int language)
    : id_(id), created_(time), updated_(time), count_(1), text_(text), language_(limitLanguage(language)) {}

void CbMessage::setPart(int page, const std::u16string& text) {
  // The first text received for a page wins; a repeat does not replace it.
  if (page < 1 || page > pageCount() || pages_[static_cast<size_t>(page - 1)]) return;
  pages_[static_cast<size_t>(page - 1)] = text;
  if (std::all_of(pages_.begin(), pages_.end(), [](const auto& p) { return p.has_value(); })) {
    text_.clear();
    for (const auto& p : pages_) text_ += *p;
    becomeComplete();
  }
}

void CbMessage::setText(const std::u16string& text) {
  text_ = text;
  becomeComplete();
}

void CbMessage::becomeComplete() {
  pages_.clear();
  count_ = 1;
}

bool CbMessage::complete() const { return pages_.empty(); }

std::u16string CbMessage::messageText(const std::u16string& placeholder) const {
  if (complete()) return text_;
  std::u16string out;
  for (size_t i = 0; i < pages_.size(); ++i) {
    out += pages_[i] ? *pages_[i] : fill(placeholder, static_cast<int>(i) + 1, pageCount());
  }
  return out;
}

void CbMessage::update(const CbMessage& other) {
  if (this == &other || !complete() || !other.complete()) return;
  if (text_ == other.text_) {
    // The same text counts as a repeat: the id and creation time of the first arrival stay, and a
    // count of 1 becomes 2.
    updated_ = other.created_;
    ++count_;
  } else {
    *this = other;
  }
}

bool CbMessage::operator==(const CbMessage& other) const {
  return id_ == other.id_ && created_ == other.created_ && updated_ == other.updated_ && count_ == other.count_ &&
         text_ == other.text_ && pages_ == other.pages_;
}

}  // namespace GSM
