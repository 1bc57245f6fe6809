// The variable fields of message texts and templates: "[" name ":" value "]"
// (or "[" name "]") as stored, "<" value ">" for a list variable in the
// editor. These functions work on texts alone; the names and words come from
// the module's string table, so they follow the handheld's language.
//
// Every field is taken as an opening delimiter paired with the first closing
// one after it (a closing delimiter before any opening one is plain text),
// and a replacement text is never searched for fields again: no text can
// make the expansion loop or reach outside the text.
#pragma once

#include <functional>
#include <vector>

#include "afx/CString.h"
#include "win32/types.h"

class TemplateStore;

// The texts a Sender or Recipient field takes its formats from.
struct PersonValues {
  CString firstName;
  CString lastName;
  CString fullName;
  CString initials;
  CString phone;
};

// Contact, Date, Recipient, Sender and Time: the variables whose values are
// computed when the message is sent, and whose fields keep their names.
bool IsCalculatedVariable(const CString& name);
CString VariableName(UINT stringId);

// A stored template body in the editor's form, with the store's defaults
// for fields without a value; `converted` tells whether it held a field.
CString ConvertTemplateBody(const CString& body, const TemplateStore& store, bool* converted = nullptr);

// The editor's form back to the stored one: each "<" with the next ">"
// after it becomes a field "[" owner ":" T "]" of the variable `owner`
// names for its text T; a "<" with no ">" after it becomes "[".
CString StoreTemplateBody(const CString& body, const std::function<CString(const CString&)>& owner);
// The field ("[...]" or "<...>") in which the position lies, empty when
// none; `openIndex` receives the index of its opening delimiter.
CString FindFieldAt(const CString& text, int position, int* openIndex = nullptr);

// An absolute value for a relative Date or Time word ("in 1 hour",
// "tomorrow") at the moment `now`; other words give the moment itself.
CString MakeDateTimeValue(const CString& variable, const CString& chosen, const SYSTEMTIME& now);

// The text to send: Sender and Recipient fields by their format, relative
// Date and Time values made absolute, the names of Contact, Date and Time
// fields dropped and every field's delimiters removed. Text outside fields
// is sent as written. `senderMissing` is set when a Sender field found
// none of the sender data it uses.
CString ExpandFields(const CString& text, const PersonValues& sender, const PersonValues& recipient,
                     const SYSTEMTIME& now, bool& senderMissing);

// Recipients: numbers separated by commas, of the characters
// "0123456789 +-#*/(),".
bool IsRecipientCharacter(WCHAR c);
bool IsRecipientText(const CString& text);
// The non-empty parts between commas, spaces removed.
std::vector<CString> SplitRecipients(const CString& text);
// The number as the network takes it: the separators people write
// ("(", ")", "-", "/", blanks) dropped.
CString DialableNumber(const CString& recipient);

// The compose window's validity list: index 0 to 4 stands for 1 hour, 6
// hours, 1 day, 1 week and the maximum (23.040 relative codes 11, 71, 167,
// 175, 255). An index outside the list gives the maximum; a code outside it
// selects the first entry.
int ValidityOfIndex(int index);
int IndexOfValidity(int validity);
