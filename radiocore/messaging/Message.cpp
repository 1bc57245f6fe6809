/*
 * Holds one text message while it is built, edited or put together from pages, and hands it to a
 * message box when editing ends. A new message takes its defaults from the main preferences;
 * endEdit() then stores it, notifies the handlers, submits outgoing messages for sending and
 * destroys the object. For a message in pages, segmentation_ holds the page count in byte 0 and
 * then one byte per page, its length or kPageMissing. text_ holds the present pages joined in page
 * order, so the two must be changed together.
 */
#include "Message.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "MessageBoxes.h"
#include "MessageSend.h"
#include "Preferences.h"
#include "PhoneBook.h"
#include "ResultCodes.h"
#include "SmsEventHandler.h"
#include "TextCompare.h"
#include "SmsPageStore.h"
#include "win32/kernel.h"

namespace GSM {

namespace {

// Null for a null text or without memory (then `failed` is set).
WCHAR* copyText(const WCHAR* text, int length, bool& failed) {
  failed = false;
  if (text == nullptr) return nullptr;
  // The caller owns the copy and frees it with delete[].
  WCHAR* copy = new (std::nothrow) WCHAR[length + 1];
  if (copy == nullptr) {
    failed = true;
    return nullptr;
  }
  for (int i = 0; i < length; ++i) copy[i] = text[i];
  copy[length] = 0;
  return copy;
}

// At most `capacity` characters, terminated; null empties.
void copyBounded(WCHAR* target, int capacity, const WCHAR* text) {
  int n = 0;
  if (text != nullptr) {
    for (; n < capacity && text[n] != 0; ++n) target[n] = text[n];
  }
  target[n] = 0;
}

Result outOfMemory(short functionCode) {
  return Result(functionCode, ResultCodes::kNotEnoughMemory, Result::cStringId);
}

void stampDate(WCHAR (&date)[Message::kDateLength + 1]) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[Message::kDateLength + 8];
  // Gives text such as "2003-04-07, 09:05". date() reads exactly this form back, so the two must
  // change together.
  std::snprintf(text, sizeof text, "%d-%02d-%02d, %02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  int i = 0;
  for (; i < Message::kDateLength && text[i] != 0; ++i) date[i] = static_cast<WCHAR>(text[i]);
  date[i] = 0;
}

// Reads an unsigned decimal, moving past it; false without a digit.
bool readNumber(const WCHAR*& at, int& value) {
  if (*at < u'0' || *at > u'9') return false;
  // Accumulation stops once the value reaches 100000, which keeps it within an int; digits left
  // over then make the next expect() fail.
  value = 0;
  while (*at >= u'0' && *at <= u'9' && value < 100000) value = value * 10 + (*at++ - u'0');
  return true;
}

bool expect(const WCHAR*& at, const char16_t* literal) {
  // The text's terminator matches no literal character, so the walk cannot run past the end. After
  // a mismatch `at` stays where it stopped.
  for (; *literal != 0; ++literal, ++at) {
    if (*at != *literal) return false;
  }
  return true;
}

}  // namespace

Message::Message(int32_t id) : id_(id) {
  recipients_.setName(u"Recipients");
  MainPreferences* preferences = Preferences::getMainPreferences();
  if (preferences != nullptr) {
    validityPeriod_ = static_cast<ValidityPeriod>(preferences->getDefaultValidityPeriod());
    useSameServiceCentre_ = preferences->getDefaultUseSameServiceCentre();
    requestStatusReport_ = preferences->getDefaultRequestStatusReport();
    ServiceCentreContainer* centres = preferences->getServiceCentres();
    if (centres != nullptr) {
      ServiceCentre* current = centres->get(centres->getCurrent());
      if (current != nullptr && current->getNumber() != nullptr) {
        copyBounded(serviceCentre_, kServiceCentreLength, current->getNumber());
      }
    }
  }
  stampDate(date_);
  // An id of 0 asks for a new one from the outbox, as make() does; any other id is kept.
  if (id_ == 0) id_ = MessageBoxes::outbox().getNextId();
}

// The copy keeps the id as well, so it stands for the same message and not for a new one.
Message::Message(const Message& other) : id_(other.id_) {
  recipients_.setName(u"Recipients");
  copyFields(other);
}

Message& Message::operator=(const Message& other) {
  if (this != &other) copyFields(other);
  return *this;
}

Message::~Message() { delete[] text_; }

void Message::copyFields(const Message& other) {
  id_ = other.id_;
  status_ = other.status_;
  copyBounded(date_, kDateLength, other.date_);
  recipients_.clear();
  // The cast is only for reading: the loop calls size() and get() on the source's folder.
  FolderImpl& from = const_cast<Message&>(other).recipients_;
  for (int i = 0; i < from.size(); ++i) recipients_.add(from.get(i));
  setText(other.text_);
  copyBounded(serviceCentre_, kServiceCentreLength, other.serviceCentre_);
  validityPeriod_ = other.validityPeriod_;
  useSameServiceCentre_ = other.useSameServiceCentre_;
  requestStatusReport_ = other.requestStatusReport_;
  error_ = other.error_;
  segmentation_ = other.segmentation_;
}

Message* Message::make() { return new (std::nothrow) Message(0); }

FILETIME Message::date() const {
  SYSTEMTIME time{};
  const WCHAR* at = date_;
  // Parts not reached stay 0. "2003-04" gives year 2003 and month 4, and its day of 0 is no valid
  // date for SystemTimeToFileTime.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (readNumber(at, year) && expect(at, u"-") && readNumber(at, month) && expect(at, u"-") &&
      readNumber(at, day) && expect(at, u", ") && readNumber(at, hour) && expect(at, u":")) {
    readNumber(at, minute);
  }
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  FILETIME fileTime{};
  SystemTimeToFileTime(&time, &fileTime);
  return fileTime;
}

// Returns a new copy that the caller frees with delete[]; null means no text or no memory.
WCHAR* Message::getText() const {
  bool failed = false;
  return copyText(text_, textLength(text_), failed);
}

Result Message::setText(const WCHAR* text) {
  bool failed = false;
  // The copy is made before the old text is freed, so a failure leaves the message unchanged and
  // the given text may even be the message's own.
  WCHAR* copy = copyText(text, textLength(text), failed);
  if (failed) return outOfMemory(kCannotSetText);
  delete[] text_;
  text_ = copy;
  return Result();
}

Result Message::setValidityPeriod(ValidityPeriod period) {
  validityPeriod_ = period;
  return Result();
}

Result Message::setUseSameServiceCentre(bool same) {
  useSameServiceCentre_ = same;
  return Result();
}

Result Message::setRequestStatusReport(bool request) {
  requestStatusReport_ = request;
  return Result();
}

Result Message::setStatus(Status status) {
  status_ = status;
  return Result();
}

Result Message::setId(int32_t id) {
  id_ = id;
  return Result();
}

Result Message::setServiceCentre(const WCHAR* number) {
  copyBounded(serviceCentre_, kServiceCentreLength, number);
  return Result();
}

Result Message::setDate(const WCHAR* date) {
  copyBounded(date_, kDateLength, date);
  return Result();
}

Result Message::setContacts(const unsigned char* bytes, unsigned long size) {
  recipients_.clear();
  return recipients_.readFromStream(bytes, size);
}

Result Message::setSegmentationInfo(const unsigned char* bytes, unsigned long size) {
  // Empty input leaves the table as it is; replaceSegmentationInfo() is the call that clears it.
  if (bytes == nullptr || size == 0) return Result();
  try {
    segmentation_.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return outOfMemory(kCannotSetSegmentationInfo);
  }
  return Result();
}

Result Message::replaceSegmentationInfo(const unsigned char* bytes, unsigned long size) {
  if (bytes == nullptr || size == 0) {
    segmentation_.clear();
    return Result();
  }
  return setSegmentationInfo(bytes, size);
}

Result Message::setSegmentationInfo(uint8_t pages) {
  if (pages == 0) return Result();
  try {
    // One byte for the count and one per page, all marked missing: 3 pages give four bytes, the
    // first set to 3. The table is built aside and swapped in, so running out of memory keeps the
    // old one.
    std::vector<uint8_t> info(pages + 1u, kPageMissing);
    info[0] = pages;
    segmentation_.swap(info);
  } catch (const std::bad_alloc&) {
    return outOfMemory(kCannotSetSegmentationInfo);
  }
  return Result();
}

// Puts one page into its place in the joined text. With table {3, 5, missing, 4} and 9 characters
// present, a page 2 of 6 characters is placed after the first 5, giving 15 characters and the
// table {3, 5, 6, 4}. Without a table, or with a page number outside it, the call does nothing. A
// page already present is not replaced: the text is rebuilt as it was.
Result Message::setPage(uint8_t page, const WCHAR* text) {
  if (segmentation_.empty() || page == 0 || page > segmentation_[0]) return Result();
  const int present = textLength(text_);
  // A page's length must fit its byte, below the missing mark.
  const int added = std::min(textLength(text), kPageMissing - 1);
  // Sized for the present text and the whole new page, the most the loop below can write.
  WCHAR* joined = new (std::nothrow) WCHAR[present + added + 1];
  if (joined == nullptr) return outOfMemory(kCannotSetPage);
  // The pages' lengths count the present text in page order; a damaged
  // record could claim more than is there, so the walk never reads past it.
  int from = 0;
  int to = 0;
  const uint8_t pages = segmentation_[0];
  for (int i = 1; i <= pages && i < static_cast<int>(segmentation_.size()); ++i) {
    const uint8_t length = segmentation_[i];
    if (length != kPageMissing) {
      for (int k = 0; k < length && from < present; ++k) joined[to++] = text_[from++];
    } else if (i == page) {
      for (int k = 0; k < added; ++k) joined[to++] = text[k];
      segmentation_[i] = static_cast<uint8_t>(added);
    }
  }
  joined[to] = 0;
  delete[] text_;
  text_ = joined;
  bool missing = false;
  // Starts at 1 because byte 0 is the page count, not a page.
  for (size_t i = 1; i < segmentation_.size(); ++i) missing = missing || segmentation_[i] == kPageMissing;
  if (!missing) {
    // With every page in place the stored pages and the table have no more use; an empty table
    // marks the message as whole, and later setPage() calls return at once.
    SmsPageStore::get().removeMessage(id_);
    segmentation_.clear();
  }
  return Result();
}

void Message::addContact(const StringBuffer& number) {
  if (number.isEmpty() || number.getText()[0] == 0) return;
  // The folder stores its own copy of either contact.
  Contact* found = PhoneBook::lookup(number.getText());
  if (found != nullptr) {
    recipients_.add(found);
  } else {
    ContactImpl onlyTheNumber(number.getText());
    recipients_.add(&onlyTheNumber);
  }
}

Result Message::endEdit(bool discard) {
  // Takes ownership of this object, so it is deleted on every way out, errors included. The
  // message must therefore come from new, as make() provides, and must not be touched after the
  // call.
  std::unique_ptr<Message> owned(this);
  if (discard) return Result();
  // These three statuses mark outgoing messages; all others go to the inbox.
  const bool toOutbox = status_ == cForwarded || status_ == cReplied || status_ == cNotSent;
  MessageContainer& box = toOutbox ? MessageBoxes::outbox() : MessageBoxes::inbox();
  if (!box.insert(this)) {
    return Result(kCannotStoreData, ResultCodes::kUnknownCause, Result::cStringId);
  }
  SmsEventHandler::notifyAll(id_, status_);
  // Sending gets the id and not the object, which is gone once this method returns. It comes after
  // the insert, so the message is already in the outbox.
  if (toOutbox) submitMessageSend(id_);
  return Result();
}

}  // namespace GSM
