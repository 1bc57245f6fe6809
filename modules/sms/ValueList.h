// The values of one variable as the Edit Variable dialog shows them: rows in
// order, at most one of them the default, and for a list variable a last
// placeholder row on which a new value is typed. The dialog's list control
// mirrors this model; what the dialog may store is decided here too.
#pragma once

#include <vector>

#include "afx/CString.h"

class TemplateStore;

class ValueList {
 public:
  explicit ValueList(bool calculated) : m_calculated(calculated) {}

  // The stored values; the default is the last row equal to `stored`, or
  // the first row when none is.
  void Load(const std::vector<CString>& values, const CString& storedDefault);

  bool IsCalculated() const { return m_calculated; }
  // Rows shown, the placeholder included.
  int RowCount() const { return static_cast<int>(m_values.size()) + (HasPlaceholder() ? 1 : 0); }
  int ValueCount() const { return static_cast<int>(m_values.size()); }
  bool IsPlaceholder(int row) const { return HasPlaceholder() && row == ValueCount(); }
  // The placeholder row is offered while a list variable has room for a
  // further value (a numbered list holds 99).
  bool HasPlaceholder() const;
  const CString& Text(int row) const { return m_values[static_cast<size_t>(row)]; }
  const std::vector<CString>& Values() const { return m_values; }
  // -1 when no row is the default.
  int DefaultRow() const { return m_default; }
  CString DefaultText() const;

  // Check marks act as radio buttons; the placeholder holds no value and
  // cannot be the default. False when the check is refused.
  bool Check(int row);
  void Uncheck(int row);
  // The end of an in-place edit: the text trimmed; empty removes the row.
  // On the placeholder a text adds a value (the new placeholder follows).
  // True when the rows changed.
  bool EndEdit(int row, const CString& text);
  // The row moves before `target` (after the last value when `target` is
  // the placeholder); the default stays with its value.
  bool Move(int row, int target);
  bool Remove(int row);
  // Rows moved since loading.
  bool OrderChanged() const { return m_values != m_loaded; }
  bool DefaultChanged() const { return DefaultText() != m_loadedDefault || (m_default < 0) != (m_loadedDefaultRow < 0); }

 private:
  bool m_calculated;
  std::vector<CString> m_values;
  std::vector<CString> m_loaded;
  CString m_loadedDefault;
  int m_loadedDefaultRow = -1;
  int m_default = -1;
};

// What OK in the Edit Variable dialog may do with the name and the values
// the user gave: every check runs before anything is written.
enum class VariableSaveCheck {
  Unchanged,      // nothing to ask or write
  EmptyName,
  InvalidName,    // the name would name another registry key
  NameTaken,      // another variable already has the name
  NoValues,
  UserListFull,   // "User-Added" holds 99 names
  Ok,
};
VariableSaveCheck CheckVariableSave(const TemplateStore& store, const CString& openedName, const CString& name,
                                    const ValueList& values);
// Writes the variable: a renamed one moves to its new key (templates
// follow it, its "User-Added" entry is renamed in place), a new one is
// appended to "User-Added". Only after CheckVariableSave answered Ok.
bool SaveVariable(TemplateStore& store, const CString& openedName, const CString& name, const ValueList& values);
// Removes a list variable and its "User-Added" entry (the later names move
// down); a calculated variable stays.
bool DeleteUserVariable(TemplateStore& store, const CString& name);
