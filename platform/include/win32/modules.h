// Loadable libraries: plug-in modules, drivers and language files loaded by file
// name. A library is an ELF shared object under its handheld file name
// ("Voice.hdm"); a language file or skin is a resource bundle file, loaded as
// data. Names that ELF cannot carry ("?openPhone@@YAXXZ", XXX_Init, CPlApplet)
// come from the export table the library declares with HDK_EXPORT_TABLE
// (hdk/ModuleExports.h).
#pragma once

#include "win32/types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
// Callers cast it to the entry's real type; the generic form keeps that cast free
// of function-type warnings.
using FARPROC = void (*)();

// LoadLibraryExW flags.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif
#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif

// A CE path ("\Velmor Disk\Voice.hdm") or a bare file name, searched among the
// loaded modules, then in \Windows and in the root. Loading a loaded file again
// counts a reference and returns the same handle.
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
// The driver-style load of the handheld: the same search and result here.
HMODULE LoadDriver(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);

// The handheld's GetProcAddress takes a wide name; the narrow form is kept for
// code that names entries in ASCII.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddressA(HMODULE module, LPCSTR procName);
inline FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) { return GetProcAddressW(module, procName); }
inline FARPROC GetProcAddress(HMODULE module, LPCSTR procName) { return GetProcAddressA(module, procName); }

// Null gives the program's own module; a name matches a loaded module by file
// name, ignoring case.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The module's CE path. A buffer that is too small gets the truncated path with
// a terminator, the return value is the buffer size and the last error 122.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
