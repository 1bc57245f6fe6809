/*
 * Splits command lines into program and arguments, and starts programs by name or path.
 * startProgram first completes a bare name to a path in \Windows and then lets isFile decide: an
 * existing file becomes a process, and only without one is the name compared with the built-in
 * list and the start logged through recordStart. A real file therefore wins over a built-in
 * program of the same name. Failures come back as false with the last error set.
 */
#include "ProgramStart.h"

#include "RecordedStarts.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/process.h"

namespace hdk::shell {
namespace {

// The handheld's own programs that the system starts or opens files with.
constexpr std::u16string_view kBuiltInPrograms[] = {u"iexplore.exe", u"ctlpnl.exe", u"peghelp.exe"};

bool isBuiltIn(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  for (auto program : kBuiltInPrograms) {
    if (equalsNoCase(name, program)) return true;
  }
  return false;
}

std::u16string trimmed(std::u16string_view text) {
  size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  size_t last = text.find_last_not_of(u' ');
  return std::u16string(text.substr(first, last - first + 1));
}

}  // namespace

bool isFile(const std::u16string& cePath) {
  // Through the file calls, which also serve the volumes mounted on the
  // handheld: a path resolution of the object store does not see them.
  const DWORD attributes = GetFileAttributesW(cePath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void splitCommandLine(const std::u16string& line, std::u16string& program, std::u16string& arguments) {
  std::u16string text = trimmed(line);
  if (!text.empty() && text[0] == u'"') {
    // For "a b.exe" -x in this form the closing quote is at index 8, so the program is the 7
    // characters a b.exe and the arguments are -x. With no closing quote, everything after the
    // opening one is the program.
    size_t close = text.find(u'"', 1);
    if (close == std::u16string::npos) close = text.size();
    program = text.substr(1, close - 1);
    arguments = close < text.size() ? trimmed(std::u16string_view(text).substr(close + 1)) : std::u16string();
    return;
  }
  // An unquoted path with spaces is taken whole when it names a file.
  if (isFile(text)) {
    program = text;
    arguments.clear();
    return;
  }
  // Otherwise the first space ends the program: a.exe -x gives a.exe and -x. Without a space the
  // whole text is the program.
  size_t space = text.find(u' ');
  program = text.substr(0, space);
  arguments = space == std::u16string::npos ? std::u16string() : trimmed(std::u16string_view(text).substr(space + 1));
}

// On success the caller owns the handle put in process. It stays null for a recorded start, which
// also returns true, so a null handle alone does not mean failure.
bool startProgram(std::u16string program, const std::u16string& arguments, HANDLE* process) {
  if (process) *process = nullptr;
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // calc becomes \Windows\calc.exe, while a name with a dot keeps its extension. A path with a
  // backslash is used exactly as given.
  if (program.find(u'\\') == std::u16string::npos) {
    if (program.find(u'.') == std::u16string::npos) program += u".exe";
    program = u"\\Windows\\" + program;
  }
  if (isFile(program)) {
    // A copy, because CreateProcessW takes a writable command line. It holds the arguments alone;
    // the program goes in the first parameter.
    std::u16string commandLine = arguments;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started)) {
      return false;
    }
    if (process) *process = started.hProcess;
    else CloseHandle(started.hProcess);
    return true;
  }
  if (isBuiltIn(program)) {
    if (!recordStart({program, arguments})) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    return true;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}

}  // namespace hdk::shell
