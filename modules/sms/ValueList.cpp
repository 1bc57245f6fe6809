#include "ValueList.h"

#include <algorithm>

#include "FieldText.h"
#include "TemplateStore.h"

void ValueList::Load(const std::vector<CString>& values, const CString& storedDefault) {
  m_values = values;
  if (static_cast<int>(m_values.size()) > TemplateStore::kMaxListEntries) m_values.resize(TemplateStore::kMaxListEntries);
  m_default = m_values.empty() ? -1 : 0;
  for (int row = 0; row < ValueCount(); ++row) {
    if (m_values[static_cast<size_t>(row)] == storedDefault) m_default = row;
  }
  m_loaded = m_values;
  m_loadedDefaultRow = m_default;
  m_loadedDefault = DefaultText();
}

bool ValueList::HasPlaceholder() const { return !m_calculated && ValueCount() < TemplateStore::kMaxListEntries; }

CString ValueList::DefaultText() const { return m_default < 0 ? CString() : m_values[static_cast<size_t>(m_default)]; }

bool ValueList::Check(int row) {
  if (row < 0 || row >= ValueCount()) return false;
  m_default = row;
  return true;
}

void ValueList::Uncheck(int row) {
  if (row == m_default) m_default = -1;
}

bool ValueList::EndEdit(int row, const CString& text) {
  if (m_calculated || row < 0 || row >= RowCount()) return false;
  CString value = text;
  value.Trim();
  if (IsPlaceholder(row)) {
    if (value.IsEmpty()) return false;
    m_values.push_back(value);
    return true;
  }
  if (value.IsEmpty()) return Remove(row);
  m_values[static_cast<size_t>(row)] = value;
  return true;
}

bool ValueList::Move(int row, int target) {
  if (row < 0 || row >= ValueCount() || target < 0 || target >= RowCount() || target == row) return false;
  const CString defaultValue = DefaultText();
  const bool movedDefault = row == m_default;
  const CString value = m_values[static_cast<size_t>(row)];
  m_values.erase(m_values.begin() + row);
  const int at = target > row ? target - 1 : target;
  m_values.insert(m_values.begin() + at, value);
  if (movedDefault) {
    m_default = at;
  } else if (m_default >= 0) {
    // The other rows shifted by one between the two places.
    if (row < m_default && at >= m_default) --m_default;
    else if (row > m_default && at <= m_default) ++m_default;
  }
  return true;
}

bool ValueList::Remove(int row) {
  if (m_calculated || row < 0 || row >= ValueCount()) return false;
  m_values.erase(m_values.begin() + row);
  if (m_default == row) m_default = -1;
  else if (m_default > row) --m_default;
  return true;
}

VariableSaveCheck CheckVariableSave(const TemplateStore& store, const CString& openedName, const CString& name,
                                    const ValueList& values) {
  const bool renamed = !openedName.IsEmpty() && name != openedName;
  if (values.IsCalculated() && !renamed && !values.DefaultChanged() && !values.OrderChanged()) {
    return VariableSaveCheck::Unchanged;
  }
  if (name.IsEmpty()) return VariableSaveCheck::EmptyName;
  if (!TemplateStore::IsValidVariableName(name)) return VariableSaveCheck::InvalidName;
  // A rename that only changes the case of letters names the same key.
  const bool sameKey = !openedName.IsEmpty() && name.CompareNoCase(openedName) == 0;
  if (!sameKey) {
    for (const CString& other : store.SubsectionNames(TemplateStore::kVariables)) {
      if (other.CompareNoCase(name) == 0) return VariableSaveCheck::NameTaken;
    }
    if (IsCalculatedVariable(name)) return VariableSaveCheck::NameTaken;
  }
  if (values.ValueCount() == 0) return VariableSaveCheck::NoValues;
  const std::vector<CString> userAdded = store.ReadList(TemplateStore::kUserAdded);
  const bool listed = std::find(userAdded.begin(), userAdded.end(), openedName) != userAdded.end();
  if ((openedName.IsEmpty() || (renamed && !listed)) &&
      static_cast<int>(userAdded.size()) >= TemplateStore::kMaxListEntries) {
    return VariableSaveCheck::UserListFull;
  }
  return VariableSaveCheck::Ok;
}

bool SaveVariable(TemplateStore& store, const CString& openedName, const CString& name, const ValueList& values) {
  std::vector<CString> userAdded = store.ReadList(TemplateStore::kUserAdded);
  bool listChanged = false;
  if (!openedName.IsEmpty() && name != openedName) {
    store.RenameVariableInTemplates(openedName, name);
    store.DeleteSection(TemplateStore::VariableSection(openedName));
    // The user's list names it once, where it stood before; a renamed
    // shipped variable becomes one of the user's.
    for (CString& entry : userAdded) {
      if (entry == openedName) {
        entry = name;
        listChanged = true;
      }
    }
    if (!listChanged) userAdded.push_back(name);
    listChanged = true;
  } else if (openedName.IsEmpty()) {
    userAdded.push_back(name);
    listChanged = true;
  } else {
    // Rewritten whole, so that no value beyond the new count stays behind.
    store.DeleteSection(TemplateStore::VariableSection(name));
  }
  bool written = !listChanged || store.WriteList(TemplateStore::kUserAdded, userAdded);
  // With no row checked the first value is the default: a variable always
  // offers one of its values.
  const CString defaultValue = values.DefaultRow() < 0 ? values.Text(0) : values.DefaultText();
  return store.WriteVariable(name, defaultValue, values.Values()) && written;
}

bool DeleteUserVariable(TemplateStore& store, const CString& name) {
  if (IsCalculatedVariable(name)) return false;
  std::vector<CString> userAdded = store.ReadList(TemplateStore::kUserAdded);
  if (std::erase(userAdded, name) > 0) {
    store.DeleteSection(TemplateStore::kUserAdded);
    store.WriteList(TemplateStore::kUserAdded, userAdded);
  }
  return store.DeleteSection(TemplateStore::VariableSection(name));
}
