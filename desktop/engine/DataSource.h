// The files the updater carries as resources of its own: "DATA_FILE" with a
// numeric id, and for a device file its install name ("DATA_FILE_NAME") and
// optionally a second name ("DATA_FILE_ALIAS"), UTF-16 without terminator.
#pragma once

#include <memory>
#include <string>

#include "win32/modules.h"
#include "win32/types.h"

inline constexpr WCHAR kDataFile[] = u"DATA_FILE";
inline constexpr WCHAR kDataFileName[] = u"DATA_FILE_NAME";
inline constexpr WCHAR kDataFileAlias[] = u"DATA_FILE_ALIAS";

class CDataSource {
 public:
  virtual ~CDataSource() = default;
  // The bytes from the read position, at most `maximum` (-1 for all); at or
  // past the end the start of the data with a count of 0.
  virtual const BYTE* GetData(DWORD* count, long maximum) = 0;
  virtual bool GetSize(DWORD* size) = 0;
  virtual void Rewind() = 0;

  bool SetName(const char* name);
  bool SetAlias(const char* alias);
  const std::string* Name() const { return hasName_ ? &name_ : nullptr; }
  const std::string* Alias() const { return hasAlias_ ? &alias_ : nullptr; }

  std::unique_ptr<CDataSource> next;

 private:
  std::string name_, alias_;
  bool hasName_ = false, hasAlias_ = false;
};

class CResourceDataSource final : public CDataSource {
 public:
  explicit CResourceDataSource(HMODULE module = nullptr) : module_(module) {}
  // A missing or empty resource is a failure; a loaded source is rewound.
  bool Load(UINT id, const WCHAR* type);
  const BYTE* GetData(DWORD* count, long maximum) override;
  bool GetSize(DWORD* size) override;
  void Rewind() override { position_ = 0; }

 private:
  HMODULE module_;
  bool loaded_ = false;
  const BYTE* bytes_ = nullptr;
  DWORD size_ = 0;
  DWORD position_ = 0;
};

// The device files, highest id first; throws (with the cause 1557 in front)
// when the carried table is not what string 2 says.
std::unique_ptr<CDataSource> BuildFileList(HMODULE module = nullptr);
bool IsFirmwarePresent();
bool IsSoftwarePresent();
