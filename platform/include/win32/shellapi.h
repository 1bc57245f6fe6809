// Shell calls of the platform: opening files and programs, shortcuts, and
// the special folders as item lists.
#pragma once

#include "win32/shellfolders.h"
#include "win32/user.h"

// ShellExecuteExW: a program (.exe) starts with the parameters; a shortcut
// (.lnk) opens its target; any other file opens with the program its
// extension is associated with (HKEY_CLASSES_ROOT "<.ext>" names a class
// whose "Shell\Open\Command" holds the command, "%1" standing for the file),
// else the handheld's own association. Programs that exist in the object
// store start as processes; the handheld's built-in programs, which have no
// file here, are recorded in the shell's log (hdk/Shell.h) instead; so is a
// "mailto:" link, as a start of "mail" with the link.
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;  // null or "open"
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // above 32 on success, else an error code
  void* lpIDList;
  LPCWSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS, for a process started
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;
#define SHELLEXECUTEINFO SHELLEXECUTEINFOW
#define ShellExecuteEx ShellExecuteExW

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info);

// Shortcuts are text files: the target's length in characters, '#', and the
// target (a path, quoted when it holds spaces, and any arguments), in the
// system code page. Creating fails when the shortcut exists already.
BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target);
// Copies the target (as stored after '#') into `target`, `size` characters
// with the terminator.
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size);

// Item lists name shell objects; here only folders, by their CE path. Free
// one with the shell's allocator.
struct SHITEMID {
  USHORT cb;  // with itself; 0 ends the list
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

struct IMalloc {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual void* Alloc(size_t bytes) = 0;
  virtual void* Realloc(void* block, size_t bytes) = 0;
  virtual void Free(void* block) = 0;
  virtual size_t GetSize(void* block) = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

HRESULT SHGetMalloc(LPMALLOC* allocator);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// `path` holds MAX_PATH characters.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path);
#define SHGetPathFromIDList SHGetPathFromIDListW
