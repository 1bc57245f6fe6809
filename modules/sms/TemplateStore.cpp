/*
 * Keeps texts as REG_SZ values below one application key. Each operation opens the registry key it
 * needs and closes it again, so no handle outlives a call. Reads answer a missing key or value
 * with an empty text or list, while writes and deletions report success as a bool. Numbered lists,
 * templates, variables and favourites are all built on GetString and WriteString, and the factory
 * methods clear a section before filling it from the string table.
 */
#include "TemplateStore.h"

#include "SmsIds.h"
#include "SmsStrings.h"
#include "win32/user.h"

namespace {

constexpr const WCHAR* kVariableTag = u"VAR:";
constexpr const WCHAR* kDefaultTag = u"DEF:";
constexpr const WCHAR* kEndTag = u"END:";

// A count or number of a list: two decimal digits as written, or any
// decimal text; anything else counts as no entries.
int ParseCount(const CString& text) {
  // Four digits keep the value at 9999 or less, so it cannot overflow. "07" gives 7; "1x" and "-1"
  // give 0.
  if (text.IsEmpty() || text.GetLength() > 4) return 0;
  int value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const WCHAR c = text[i];
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

TemplateStore::TemplateStore(HKEY root, const WCHAR* appKey) : root_(root), appKey_(appKey) {}

// The section may be a path such as "Variables\City". The caller closes the returned key; null
// means it could not be opened or, with create, made.
HKEY TemplateStore::OpenSection(const WCHAR* section, bool create) const {
  const CString path = appKey_ + u"\\" + section;
  HKEY key = nullptr;
  if (create) {
    DWORD disposition = 0;
    if (RegCreateKeyExW(root_, path, 0, nullptr, 0, 0, nullptr, &key, &disposition) != ERROR_SUCCESS) return nullptr;
  } else if (RegOpenKeyExW(root_, path, 0, 0, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

bool TemplateStore::SectionExists(const WCHAR* section) const {
  HKEY key = OpenSection(section, false);
  if (!key) return false;
  RegCloseKey(key);
  return true;
}

CString TemplateStore::GetString(const WCHAR* section, const WCHAR* entry) const {
  HKEY key = OpenSection(section, false);
  if (!key) return CString();
  CString value;
  DWORD type = 0, size = 0;
  // The first query has no buffer and yields only the type and the size in bytes. Other types, and
  // sizes below one character, read as empty.
  if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size >= 2) {
    std::u16string units(size / 2, u'\0');
    if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &size) == ERROR_SUCCESS) {
      // The stored size may or may not include a terminator, so trailing zeros are stripped: "ab"
      // stored in 6 bytes gives three units, then two. A value that grew between the queries fails
      // the second one and reads as empty.
      units.resize(size / 2);
      while (!units.empty() && units.back() == u'\0') units.pop_back();
      value = CString(units);
    }
  }
  RegCloseKey(key);
  return value;
}

// Creates the section when it is missing; a null value is stored as an empty text.
bool TemplateStore::WriteString(const WCHAR* section, const WCHAR* entry, const WCHAR* value) {
  HKEY key = OpenSection(section, true);
  if (!key) return false;
  const std::u16string text = value ? value : u"";
  // The size is in bytes and includes the terminator: "ab" takes (2 + 1) * 2 = 6.
  const LONG result = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool TemplateStore::DeleteEntry(const WCHAR* section, const WCHAR* entry) {
  HKEY key = OpenSection(section, false);
  if (!key) return false;
  const bool deleted = RegDeleteValueW(key, entry) == ERROR_SUCCESS;
  RegCloseKey(key);
  return deleted;
}

bool TemplateStore::DeleteSection(const WCHAR* section) {
  HKEY app = nullptr;
  if (RegOpenKeyExW(root_, appKey_, 0, 0, &app) != ERROR_SUCCESS) return false;
  const bool deleted = RegDeleteKeyW(app, section) == ERROR_SUCCESS;
  RegCloseKey(app);
  return deleted;
}

// Collects the names before returning, so callers can delete what they iterate over without
// shifting the enumeration's index.
std::vector<CString> TemplateStore::Names(const WCHAR* section, bool subsections) const {
  std::vector<CString> names;
  HKEY key = OpenSection(section, false);
  if (!key) return names;
  for (DWORD index = 0;; ++index) {
    WCHAR name[1024];
    // Set anew each round: the call takes the buffer size in it and overwrites it with the name's
    // length, without the terminator.
    DWORD chars = 1024;
    const LONG result = subsections
                            ? RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr)
                            : RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, static_cast<int>(chars));
  }
  RegCloseKey(key);
  return names;
}

// 7 gives "07" and 42 gives "42". Counts are written in the same form.
CString TemplateStore::EntryName(int number) {
  CString name;
  name.Format(u"%02d", number);
  return name;
}

std::vector<CString> TemplateStore::ReadList(const WCHAR* section) const {
  std::vector<CString> entries;
  int count = ParseCount(GetString(section, kCount));
  // A stored count of "0150" parses as 150 and is cut to 99, so a damaged count cannot cause
  // thousands of reads.
  if (count > kMaxListEntries) count = kMaxListEntries;
  for (int number = 1; number <= count; ++number) entries.push_back(GetString(section, EntryName(number)));
  return entries;
}

bool TemplateStore::WriteList(const WCHAR* section, const std::vector<CString>& entries) {
  if (entries.size() > static_cast<size_t>(kMaxListEntries)) return false;
  bool written = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The write stands before the &&, so an earlier failure does not stop the later entries from
    // being written.
    written = WriteString(section, EntryName(static_cast<int>(i) + 1), entries[i]) && written;
  }
  // The count comes last, and ReadList goes by it alone: a list cut from five entries to three
  // leaves "04" and "05" in the registry, unread.
  return WriteString(section, kCount, EntryName(static_cast<int>(entries.size()))) && written;
}

bool TemplateStore::WriteTemplate(const WCHAR* name, const WCHAR* body) {
  const CString text(name);
  if (text.IsEmpty() || text.GetLength() > kMaxTemplateName) return false;
  return WriteString(kTemplates, name, body);
}

bool TemplateStore::IsValidVariableName(const WCHAR* name) {
  const CString text(name);
  return !text.IsEmpty() && text.Find(u'\\') < 0;
}

CString TemplateStore::VariableSection(const WCHAR* name) { return CString(kVariables) + u"\\" + name; }

// The name is tested before it becomes part of a path: "a\b" would otherwise look up key b below
// a.
bool TemplateStore::VariableExists(const WCHAR* name) const {
  return IsValidVariableName(name) && SectionExists(VariableSection(name));
}

CString TemplateStore::VariableDefault(const WCHAR* name) const {
  return IsValidVariableName(name) ? GetString(VariableSection(name), kDefault) : CString();
}

std::vector<CString> TemplateStore::VariableValues(const WCHAR* name) const {
  return IsValidVariableName(name) ? ReadList(VariableSection(name)) : std::vector<CString>();
}

bool TemplateStore::WriteVariable(const WCHAR* name, const WCHAR* defaultValue, const std::vector<CString>& values) {
  // Both refusals come before the first write, so a refused variable leaves the registry
  // untouched.
  if (!IsValidVariableName(name) || values.size() > static_cast<size_t>(kMaxListEntries)) return false;
  const CString section = VariableSection(name);
  bool written = true;
  for (size_t i = 0; i < values.size(); ++i) {
    written = WriteString(section, EntryName(static_cast<int>(i) + 1), values[i]) && written;
  }
  written = WriteString(section, kDefault, defaultValue) && written;
  return WriteString(section, kCount, EntryName(static_cast<int>(values.size()))) && written;
}

void TemplateStore::WriteFactoryTemplates() {
  for (const CString& name : TemplateNames()) DeleteEntry(kTemplates, name);
  DeleteSection(kTemplates);
  // The ids run in pairs, a name and then its body: a range from 100 up to but excluding 104 gives
  // 100 with 101 and 102 with 103.
  for (UINT id = IDS_TEMPLATE_FIRST; id + 1 < IDS_TEMPLATE_END; id += 2) {
    WriteTemplate(LoadSmsString(id), LoadSmsString(id + 1));
  }
}

// "VAR:City", "DEF:Rome", "VAL:Rome", "VAL:Oslo", "END:" gives City with default Rome and the
// values Rome and Oslo. A block also ends at the next "VAR:" line or at the end of the input, and
// lines outside a block are skipped.
std::vector<FactoryVariable> ParseFactoryVariableLines(const std::vector<CString>& lines) {
  std::vector<FactoryVariable> variables;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int tag = lines[i].Find(kVariableTag);
    if (tag < 0) continue;
    FactoryVariable variable;
    variable.name = lines[i].Mid(tag + kTemplateTagLength);
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const CString& line = lines[j];
      if (line.Find(kVariableTag) >= 0 || line.Find(kEndTag) >= 0) break;
      if (line.Find(kDefaultTag) >= 0) {
        variable.defaultValue = line.Mid(kTemplateTagLength);
      } else if (line.GetLength() > kTemplateTagLength) {
        // Any line without one of the other tags counts as a value, whatever its first four
        // characters are. A bare "VAL:" adds nothing.
        variable.values.push_back(line.Mid(kTemplateTagLength));
      }
    }
    variables.push_back(std::move(variable));
  }
  return variables;
}

void TemplateStore::WriteFactoryVariables() {
  // The variables' own keys go first, so that their parent has no subkeys left when it is deleted.
  for (const CString& name : SubsectionNames(kVariables)) DeleteSection(VariableSection(name));
  DeleteSection(kVariables);
  // The list of user-created names goes too, since the variables it names have just been deleted.
  DeleteSection(kUserAdded);
  std::vector<CString> lines;
  for (UINT id = IDS_VARIABLE_LINES_FIRST; id < IDS_VARIABLE_LINES_END; ++id) lines.push_back(LoadSmsString(id));
  for (const FactoryVariable& variable : ParseFactoryVariableLines(lines)) {
    WriteVariable(variable.name, variable.defaultValue, variable.values);
  }
}

// Renaming City to Town turns "Hi [city:Rome], [Day]" into "Hi [Town:Rome], [Day]": the name up to
// the colon is compared, the rest of the field is kept, and other fields are copied as they are.
CString RenameVariableInBody(const CString& body, const CString& previousName, const CString& newName) {
  CString result;
  int at = 0;
  for (;;) {
    const int open = body.Find(u'[', at);
    const int close = open < 0 ? -1 : body.Find(u']', open + 1);
    // A "[" without a closing "]" ends the search, and the text from there on is copied unchanged
    // after the loop.
    if (open < 0 || close < 0) break;
    const CString field = body.Mid(open + 1, close - open - 1);
    const int colon = field.Find(u':');
    const CString name = colon < 0 ? field : field.Left(colon);
    result += body.Mid(at, open - at);
    if (name.CompareNoCase(previousName) == 0) {
      result += u"[" + newName + (colon < 0 ? CString() : field.Mid(colon)) + u"]";
    } else {
      result += body.Mid(open, close - open + 1);
    }
    at = close + 1;
  }
  result += body.Mid(at);
  return result;
}

void TemplateStore::RenameVariableInTemplates(const WCHAR* previousName, const WCHAR* newName) {
  for (const CString& name : TemplateNames()) {
    // Each body is written back under its own name, also when nothing in it changed.
    WriteString(kTemplates, name, RenameVariableInBody(TemplateBody(name), previousName, newName));
  }
}

void TemplateStore::SaveFavourite(const WCHAR* key) {
  std::vector<CString> favourites = ReadList(kFavourites);
  if (favourites.size() > static_cast<size_t>(kMaxFavourites)) return;
  const CString wanted(key);
  size_t found = favourites.size();
  for (size_t i = 0; i < favourites.size(); ++i) {
    const int colon = favourites[i].Find(u':');
    // A wanted "123" matches a stored "123" as well as "Ann:123".
    if (favourites[i] == wanted || (colon >= 0 && favourites[i].Mid(colon + 1) == wanted)) {
      found = i;
      break;
    }
  }
  CString entry = wanted;
  if (found < favourites.size()) {
    // The stored form is kept, so "Ann:123" moves to the top with its name even when only "123"
    // was passed in.
    entry = favourites[found];
    favourites.erase(favourites.begin() + static_cast<long>(found));
  } else if (favourites.size() == static_cast<size_t>(kMaxFavourites)) {
    // With ten entries the last is dropped before the new one goes in, so the list stays at ten.
    favourites.pop_back();
  }
  favourites.insert(favourites.begin(), entry);
  WriteList(kFavourites, favourites);
}
