// The platform's side of the registry: where the handheld keeps it, why it
// cannot be opened, and the fault points tests use to interrupt a commit.
#pragma once

#include <filesystem>
#include <string>

namespace hdk::registry {

// The database file of the current handheld.
std::filesystem::path databasePath();

// Empty when the registry is usable; otherwise the reason it was refused (a
// truncated or corrupt database is reported and left untouched).
std::string openError();

// Closes this process's connection; the next registry call opens it again.
// Open key handles of the process become invalid.
void closeDatabase();

// Test hook: the nth write (1-based) that this process makes to the database's
// files from now on either fails with an I/O error or ends the process at once
// (as a crash would), before it reaches the disk. n = 0 disarms.
enum class WriteFault { Fail, Kill };
void armWriteFault(int n, WriteFault what);

// Writes made to the database's files by this process since it started; a test
// measures how many write points one commit has.
long writesMade();

}  // namespace hdk::registry
