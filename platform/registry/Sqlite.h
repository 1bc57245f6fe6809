// A thin owner of SQLite connections and prepared statements. Every value
// reaches SQL through a bound parameter; no statement text is ever built from
// data.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace hdk::registry {

struct SqlError : std::runtime_error {
  SqlError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;
};

class Connection {
 public:
  // Opens an existing database file read-write through the fault-injecting
  // file layer; never creates one.
  static Connection openExisting(const std::filesystem::path& file);
  // Creates a new database file (fails when it exists).
  static Connection create(const std::filesystem::path& file);

  Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  void exec(const char* sql);
  sqlite3* get() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

class Statement {
 public:
  Statement(const Connection& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, int64_t value);
  Statement& bindBlob(int index, const void* data, size_t size);
  Statement& bindText(int index, const std::u16string& text) {
    return bindBlob(index, text.data(), text.size() * sizeof(char16_t));
  }

  // True while a row is available.
  bool step();
  int64_t integer(int column) const;
  std::vector<uint8_t> blob(int column) const;
  std::u16string text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Name of the file layer that wraps the host's and carries the write-fault hook.
const char* faultVfsName();

}  // namespace hdk::registry
