/*
 * Translates between a message and the eleven field values of its record. The recipients travel as
 * one block of bytes, and the first one's display name is stored beside them purely as a sort key,
 * which decode does not read back. Both directions run all their setters first and then report a
 * failure.
 */
#include "MessageRecord.h"

#include <new>
#include <vector>

#include "DbLog.h"

namespace MessageRecord {

using RecordDb::Data;
using RecordDb::DbStatus;

// Runs parallel to the value arrays: the field with id n sits at index n - 1, so cRecipients (5)
// is values[4].
const uint32_t kFieldIds[kFieldCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The display name that sorts a message: surname, comma, given name, or the
// number without a name.
constexpr int kSurnameCommaGiven = 5;
constexpr int kNoNumberAdded = 0;

// The sort name is worked out afresh at each call, so a status change, which stores the message
// again, also renews it.
DbStatus encode(GSM::Message& message, Data (&values)[kFieldCount]) {
  FolderImpl& recipients = message.getRecipients();
  std::vector<uint8_t> folder;
  try {
    folder.resize(static_cast<size_t>(recipients.getStreamSize()));
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a status here, as callers expect no exception from it.
    return DbStatus(RecordDb::cDbOutOfMemory);
  }
  unsigned long size = folder.size();
  if (!recipients.writeToStream(folder.data(), size).isOk()) return DbStatus(RecordDb::cDbRecipientsUnwritable);
  // Without a first recipient, or a name for it, the field gets an empty string, not null.
  GSM::Contact* first = recipients.get(0);
  const WCHAR* shown = first != nullptr ? first->getName(kSurnameCommaGiven, kNoNumberAdded, true, nullptr) : nullptr;
  const std::u16string name = shown != nullptr ? shown : u"";
  // An empty list is stored as null, the mark of a complete message; decode passes it back with
  // size 0.
  const std::vector<uint8_t>& segmentation = message.getSegmentationInfo();

  DbStatus status;
  // The list is evaluated in order and to its end even when a step fails, so after an error the
  // values are partly filled and must not be inserted.
  const DbStatus steps[kFieldCount] = {
      values[0].setId(static_cast<uint32_t>(message.getId())),
      values[1].setInt(message.getStatus()),
      values[2].setString(message.getDate()),
      values[3].setString(name.c_str()),
      values[4].setBytes(folder.data(), static_cast<uint32_t>(size)),
      values[5].setString(message.getTextDb()),
      values[6].setString(message.getServiceCentre()),
      values[7].setInt(message.getValidityPeriod()),
      values[8].setBool(message.useSameServiceCentre()),
      values[9].setBool(message.requestStatusReport()),
      values[10].setBytes(segmentation.empty() ? nullptr : segmentation.data(),
                          static_cast<uint32_t>(segmentation.size())),
  };
  for (const DbStatus& step : steps) {
    if (step.isError()) return step;
  }
  return status;
}

DbStatus decode(const RecordDb::Record& record, GSM::Message& message) {
  Data values[kFieldCount];
  // A missing field returns here, before the message is touched.
  DbStatus status = record.getValues(kFieldIds, values, kFieldCount);
  if (status.isError()) return status;
  const Data& recipients = values[cRecipients - 1];
  const Data& segmentation = values[cSegmentation - 1];
  const auto segmentationBytes = static_cast<RecordDb::Bytes>(segmentation);
  // Ids are stored unsigned: outbox id -2147483647 lies in the file as 2147483649, and the cast
  // restores it.
  const GSM::Result results[] = {
      message.setId(static_cast<int32_t>(static_cast<RecordDb::Id>(values[cId - 1]))),
      message.setStatus(static_cast<GSM::Message::Status>(static_cast<RecordDb::Int>(values[cStatus - 1]))),
      message.setDate(static_cast<RecordDb::String>(values[cDate - 1])),
      message.setContacts(static_cast<RecordDb::Bytes>(recipients), recipients.getSize()),
      message.setText(static_cast<RecordDb::String>(values[cText - 1])),
      message.setServiceCentre(static_cast<RecordDb::String>(values[cServiceCentre - 1])),
      message.setValidityPeriod(
          static_cast<GSM::Message::ValidityPeriod>(static_cast<RecordDb::Int>(values[cValidity - 1]))),
      message.setUseSameServiceCentre(static_cast<RecordDb::Bool>(values[cSameCentre - 1])),
      message.setRequestStatusReport(static_cast<RecordDb::Bool>(values[cStatusReport - 1])),
      message.replaceSegmentationInfo(segmentationBytes, segmentationBytes ? segmentation.getSize() : 0),
  };
  // By now every setter has run, so a message refused here is already partly overwritten and must
  // not be used. The setter's own reason is replaced by cDbSetterFailed.
  for (const GSM::Result& result : results) {
    if (!result.isOk()) {
      RecordDb::dbLog("Error result of SMSDB::Message::set...()  function is unexpected in this release.");
      return DbStatus(RecordDb::cDbSetterFailed);
    }
  }
  return status;
}

}  // namespace MessageRecord
