// Starting a program the way the shell does: a program with a file on the
// handheld (in the object store or on a mounted volume, the jacket's disk)
// runs as a process; one of the handheld's built-in programs, which have no
// file here, is recorded instead.
#pragma once

#include <string>

#include "win32/types.h"

namespace hdk::shell {

// Whether the CE path names a file, wherever on the handheld it lies.
bool isFile(const std::u16string& cePath);

// A bare name is looked for in \Windows, ".exe" added when it has no
// extension. False with the last error set when nothing can start.
bool startProgram(std::u16string program, const std::u16string& arguments, HANDLE* process);
// "\"a b.exe\" -x" or "a.exe -x" into the program and its arguments.
void splitCommandLine(const std::u16string& line, std::u16string& program, std::u16string& arguments);

}  // namespace hdk::shell
