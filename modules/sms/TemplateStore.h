// The SMS module's registry store of templates, variables, the names of the
// variables the user created and the recipient favourites, below the
// application key "Software\Velmor\Halcyon Deck\Sms" of the current user.
// Every value is a text; a numbered list is "01" ... "NN" with its count in
// "Values", two digits each, so a list holds at most 99 entries. The
// factory contents come from the module's string table (its language file).
#pragma once

#include <vector>

#include "afx/CString.h"
#include "win32/registry.h"

// Every tag of a template or variable line ("VAR:", "DEF:", "VAL:", "END:")
// has four characters before the words it tags.
inline constexpr int kTemplateTagLength = 4;

class TemplateStore {
 public:
  static constexpr const WCHAR* kAppKey = u"Software\\Velmor\\Halcyon Deck\\Sms";
  static constexpr const WCHAR* kTemplates = u"Templates";
  static constexpr const WCHAR* kVariables = u"Variables";
  static constexpr const WCHAR* kUserAdded = u"User-Added";
  static constexpr const WCHAR* kFavourites = u"Favourites";
  static constexpr const WCHAR* kCount = u"Values";
  static constexpr const WCHAR* kDefault = u"Def";
  static constexpr int kMaxListEntries = 99;
  static constexpr int kMaxFavourites = 10;
  // A template's name is a registry value name, which holds this many
  // characters; the lists that show the names read longer ones.
  static constexpr int kMaxTemplateName = 255;

  explicit TemplateStore(HKEY root = HKEY_CURRENT_USER, const WCHAR* appKey = kAppKey);

  bool SectionExists(const WCHAR* section) const;
  CString GetString(const WCHAR* section, const WCHAR* entry) const;
  bool WriteString(const WCHAR* section, const WCHAR* entry, const WCHAR* value);
  bool DeleteEntry(const WCHAR* section, const WCHAR* entry);
  // The key with everything below it.
  bool DeleteSection(const WCHAR* section);
  std::vector<CString> EntryNames(const WCHAR* section) const { return Names(section, false); }
  std::vector<CString> SubsectionNames(const WCHAR* section) const { return Names(section, true); }

  // A numbered list: "01" to the count, read in order; an entry missing
  // below the count reads as empty. A count that is not a number is empty.
  std::vector<CString> ReadList(const WCHAR* section) const;
  // Writes the entries and the count; refused beyond 99 entries.
  bool WriteList(const WCHAR* section, const std::vector<CString>& entries);
  static CString EntryName(int number);

  std::vector<CString> TemplateNames() const { return EntryNames(kTemplates); }
  CString TemplateBody(const WCHAR* name) const { return GetString(kTemplates, name); }
  // Refused for an empty name and for one longer than the lists can show.
  bool WriteTemplate(const WCHAR* name, const WCHAR* body);

  // A variable's name becomes a registry key below "Variables": a name that
  // could name another key (a backslash) or none (empty) is refused.
  static bool IsValidVariableName(const WCHAR* name);
  static CString VariableSection(const WCHAR* name);
  bool VariableExists(const WCHAR* name) const;
  CString VariableDefault(const WCHAR* name) const;
  std::vector<CString> VariableValues(const WCHAR* name) const;
  bool WriteVariable(const WCHAR* name, const WCHAR* defaultValue, const std::vector<CString>& values);

  // Restores the shipped templates or variables, deleting the user's.
  void WriteFactoryTemplates();
  void WriteFactoryVariables();
  // Rewrites every template's fields of the variable (names compared
  // without regard to case) to the new name.
  void RenameVariableInTemplates(const WCHAR* previousName, const WCHAR* newName);

  // Most-recently-used recipients: the entry (or the number after its ":")
  // moves to the top, a new one goes on top and the eleventh falls off.
  void SaveFavourite(const WCHAR* key);

 private:
  HKEY OpenSection(const WCHAR* section, bool create) const;
  std::vector<CString> Names(const WCHAR* section, bool subsections) const;

  HKEY root_;
  CString appKey_;
};

// The fields of one factory-variable line block: what the string table's
// "VAR:"/"DEF:"/value/"END:" lines describe.
struct FactoryVariable {
  CString name;
  CString defaultValue;
  std::vector<CString> values;
};
std::vector<FactoryVariable> ParseFactoryVariableLines(const std::vector<CString>& lines);
// A template body with every field of the variable renamed.
CString RenameVariableInBody(const CString& body, const CString& previousName, const CString& newName);
