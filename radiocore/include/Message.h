// One short message as the library hands it to the modules: its id and
// status, date, recipients, text, service centre, sending options and, for a
// long message whose pages are still arriving, its segmentation info (page
// count n, then per page 255 while missing or its length in characters).
// A message has no lock: one thread uses it at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FolderImpl.h"
#include "Result.h"
#include "StringBuffer.h"
#include "win32/types.h"

namespace GSM {

class Message {
 public:
  enum Status : int32_t {
    cDeleted = 0,
    cIncomplete = 1,
    cUnread = 2,
    cRead = 3,
    cForwarded = 4,
    cReplied = 5,
    cNotSent = 6,
    cSendNow = 7,
    cSent = 8,
    cFailed = 9,
  };
  // Relative validity-period codes (GSM 03.40 TP-VP) that the send passes on.
  enum ValidityPeriod : int32_t {
    cOneHour = 11,
    cSixHours = 71,
    cOneDay = 167,
    cOneWeek = 175,
    cMaximum = 255,
  };

  static constexpr int kDateLength = 25;
  static constexpr int kServiceCentreLength = 19;
  static constexpr uint8_t kPageMissing = 255;
  // The id of the message objects the boxes fill from records.
  static constexpr int32_t kFilledId = 0x0F0F0F0F;
  // Function codes of the failing setters.
  static constexpr short kCannotSetText = 4162;
  static constexpr short kCannotSetSegmentationInfo = 4163;
  static constexpr short kCannotSetPage = 4164;
  // Function code of an edit whose message could not be stored.
  static constexpr short kCannotStoreData = 4142;

  // Id 0 takes the next id of the outbox. Status 6 (not sent), the sending
  // options of the main preferences, the date of now.
  explicit Message(int32_t id);
  // Copies own their text, segmentation info and recipients.
  Message(const Message& other);
  Message& operator=(const Message& other);
  ~Message();

  // A new message with the next outbox id, or null without memory. endEdit
  // gives it back.
  static Message* make();

  int32_t getId() const { return id_; }
  Status getStatus() const { return status_; }
  ValidityPeriod getValidityPeriod() const { return validityPeriod_; }
  bool useSameServiceCentre() const { return useSameServiceCentre_; }
  bool requestStatusReport() const { return requestStatusReport_; }
  const WCHAR* getDate() const { return date_; }
  // The date text read back as local time, seconds 0.
  FILETIME date() const;
  // A copy the caller frees with delete[]; null without text or memory.
  WCHAR* getText() const;
  const WCHAR* getTextDb() const { return text_; }
  const WCHAR* getServiceCentre() const { return serviceCentre_; }
  const WCHAR* getErrorMessage() const { return error_.getErrorMessage(); }
  // The recipients; for a received message, the sender.
  GSM::Folder* getContacts() { return &recipients_; }
  FolderImpl& getRecipients() { return recipients_; }
  bool complete() const { return segmentation_.empty(); }
  // Page count then one byte per page; empty for a complete message.
  const std::vector<uint8_t>& getSegmentationInfo() const { return segmentation_; }

  Result setText(const WCHAR* text);
  Result setValidityPeriod(ValidityPeriod period);
  Result setUseSameServiceCentre(bool same);
  Result setRequestStatusReport(bool request);
  Result setStatus(Status status);
  Result setId(int32_t id);
  Result setServiceCentre(const WCHAR* number);
  Result setDate(const WCHAR* date);
  // Rebuilds the recipients from their folder byte form.
  Result setContacts(const unsigned char* bytes, unsigned long size);
  // A copy of the bytes; null or empty changes nothing.
  Result setSegmentationInfo(const unsigned char* bytes, unsigned long size);
  // For the boxes, which refill one message object: null or empty makes the
  // message complete.
  Result replaceSegmentationInfo(const unsigned char* bytes, unsigned long size);
  // n pages, all missing; 0 changes nothing.
  Result setSegmentationInfo(uint8_t pages);
  // Stores a page that is still missing; once none is missing the message is
  // complete and leaves the page store.
  Result setPage(uint8_t page, const WCHAR* text);
  // The phone book's contact with the number, or one holding only the number.
  void addContact(const StringBuffer& number);
  // Stores the message in its box (unless discarded), tells the handlers,
  // starts sending an outbox message, and frees the message in every case.
  // A message that could not be stored is reported.
  Result endEdit(bool discard);

 private:
  void copyFields(const Message& other);

  int32_t id_;
  Status status_ = cNotSent;
  WCHAR date_[kDateLength + 1] = {};
  FolderImpl recipients_;
  WCHAR* text_ = nullptr;
  WCHAR serviceCentre_[kServiceCentreLength + 1] = {};
  ValidityPeriod validityPeriod_ = cMaximum;
  bool useSameServiceCentre_ = false;
  bool requestStatusReport_ = false;
  Result error_;
  std::vector<uint8_t> segmentation_;
};

}  // namespace GSM
