// ShellExecuteExW: programs, shortcuts, and documents through the program
// their extension is associated with.
#include <optional>

#include "ProgramStart.h"
#include "RecordedStarts.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/shellapi.h"

namespace hdk::shell {
namespace {

constexpr std::u16string_view kProgramExtension = u".exe";
constexpr std::u16string_view kShortcutExtension = u".lnk";

// The handheld's own associations, for extensions the registry leaves out.
struct Association {
  std::u16string_view extension;
  std::u16string_view command;
};
// associatedCommand compares these exactly with a case-folded extension, so new entries must be
// written in lower case.
constexpr Association kBuiltInAssociations[] = {
    {u".htm", u"iexplore.exe \"%1\""},
    {u".html", u"iexplore.exe \"%1\""},
};

// Gives the case-folded extension with its dot, or an empty string. A dot in a folder's name does
// not count: in \a.b\c the dot at 2 lies before the slash at 4.
std::u16string extensionOf(std::u16string_view path) {
  size_t dot = path.rfind(u'.');
  size_t slash = path.rfind(u'\\');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
  return foldCase(path.substr(dot));
}

// Reads the unnamed value of a key under HKEY_CLASSES_ROOT. A missing key, another type than
// REG_SZ and an empty string all count as no value.
std::optional<std::u16string> defaultValue(const std::u16string& keyName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR value[MAX_PATH] = {};
  // One character is held back from the zeroed buffer, so the text ends in a null even if it was
  // stored without one.
  DWORD size = sizeof(value) - sizeof(WCHAR);
  DWORD type = 0;
  LONG rc = RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ || value[0] == 0) return std::nullopt;
  return std::u16string(value);
}

// Looks up twice, from the extension to its class and from the class to its open command. If
// either is missing, the built-in table decides.
std::optional<std::u16string> associatedCommand(const std::u16string& extension) {
  if (auto fileClass = defaultValue(extension)) {
    if (auto command = defaultValue(*fileClass + u"\\Shell\\Open\\Command")) return command;
  }
  for (const Association& a : kBuiltInAssociations) {
    if (a.extension == extension) return std::u16string(a.command);
  }
  return std::nullopt;
}

// The command with "%1" standing for the file (appended when it has none).
std::u16string commandFor(std::u16string command, const std::u16string& file) {
  size_t at = command.find(u"%1");
  // Quoted so that a path with spaces stays one argument.
  if (at == std::u16string::npos) return command + u" \"" + file + u"\"";
  return command.replace(at, 2, file);
}

std::u16string spaceJoined(const std::u16string& first, const std::u16string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + u" " + second;
}

const std::u16string kMailScheme = u"mailto:";

// Reports through both channels callers may look at, hInstApp and the last error, and returns
// FALSE so that a caller can return the call itself.
BOOL failed(SHELLEXECUTEINFOW& info, DWORD error, int shellError) {
  info.hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(shellError));
  SetLastError(error);
  return FALSE;
}

}  // namespace
}  // namespace hdk::shell

// Narrows the request down to one program and its arguments: a shortcut is replaced by its target,
// a document by its associated command, and startProgram does the rest.
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
  using namespace hdk::shell;
  // Checked before anything is written to the structure, as the later fields exist only if the
  // size is right.
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW) || !info->lpFile || !*info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  if (info->lpVerb && *info->lpVerb && !hdk::equalsNoCase(info->lpVerb, u"open")) {
    return failed(*info, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  }
  std::u16string file = info->lpFile;
  // A mail link opens the side's mail program, which has no file here: the
  // start is recorded with the whole link.
  if (file.size() > kMailScheme.size() && hdk::equalsNoCase(file.substr(0, kMailScheme.size()), kMailScheme)) {
    if (!recordStart({u"mail", file})) return failed(*info, GetLastError(), SE_ERR_NOASSOC);
    // By the ShellExecute convention a value above 32 means success.
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(42));
    return TRUE;
  }
  std::u16string parameters = info->lpParameters ? info->lpParameters : u"";
  std::u16string extension = extensionOf(file);
  // Resolved one level deep. The shortcut's own arguments come before the caller's, and the
  // extension is worked out again because the target may be a document.
  if (extension == kShortcutExtension) {
    WCHAR target[MAX_PATH + 64];
    if (!SHGetShortcutTarget(file.c_str(), target, static_cast<int>(std::size(target)))) {
      return failed(*info, GetLastError(), SE_ERR_FNF);
    }
    std::u16string arguments;
    splitCommandLine(target, file, arguments);
    parameters = spaceJoined(arguments, parameters);
    extension = extensionOf(file);
  }
  std::u16string program = file, arguments = parameters;
  // Names without an extension are treated as programs, like .exe. For a document, the file is
  // checked before the association, so a missing file is reported as such even when its type is
  // unknown.
  if (!extension.empty() && extension != kProgramExtension) {
    if (!isFile(file)) return failed(*info, ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    auto command = associatedCommand(extension);
    if (!command) return failed(*info, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
    // For \a b.htm and the built-in command, the line is iexplore.exe "\a b.htm", which splits
    // into iexplore.exe and the quoted path.
    splitCommandLine(commandFor(*command, file), program, arguments);
    arguments = spaceJoined(arguments, parameters);
  }
  HANDLE process = nullptr;
  if (!startProgram(program, arguments, &process)) return failed(*info, GetLastError(), SE_ERR_FNF);
  // The handle passes to the caller only when asked for; otherwise it is closed below. A recorded
  // start leaves it null.
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) && process) {
    info->hProcess = process;
  } else if (process) {
    CloseHandle(process);
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(42));
  return TRUE;
}
