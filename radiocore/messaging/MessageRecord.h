// A message as one record of a message box: eleven fields, id 1 to 11, kept in
// the file from field 11 down to field 1.
#pragma once

#include <cstdint>

#include "Data.h"
#include "Message.h"
#include "Record.h"

namespace MessageRecord {

enum FieldId : uint32_t {
  cId = 1,             // Id
  cStatus = 2,         // Int
  cDate = 3,           // String
  cName = 4,           // String: the first recipient's display name, for sorting
  cRecipients = 5,     // Bytes: the recipients' folder byte form
  cText = 6,           // String, null without text
  cServiceCentre = 7,  // String
  cValidity = 8,       // Int
  cSameCentre = 9,     // Bool
  cStatusReport = 10,  // Bool
  cSegmentation = 11,  // Bytes, null for a complete message
};
constexpr uint32_t kFieldCount = 11;

// The field ids 1 to 11 in order.
extern const uint32_t kFieldIds[kFieldCount];

// The values of fields 1 to 11 in order.
RecordDb::DbStatus encode(GSM::Message& message, RecordDb::Data (&values)[kFieldCount]);
// Fills the message through its setters. A missing field gives
// cDbNoSuchField, a refused value cDbSetterFailed.
RecordDb::DbStatus decode(const RecordDb::Record& record, GSM::Message& message);

}  // namespace MessageRecord
