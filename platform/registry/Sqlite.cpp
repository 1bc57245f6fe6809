#include "Sqlite.h"

#include <cstring>

namespace hdk::registry {
namespace {

[[noreturn]] void fail(sqlite3* db, int code, const char* context) {
  std::string message = std::string(context) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  throw SqlError(code, message);
}

sqlite3* openWith(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, faultVfsName());
  if (rc != SQLITE_OK) {
    std::string message = std::string("cannot open ") + file.string() + ": " +
                          (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    throw SqlError(rc, message);
  }
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

Connection Connection::openExisting(const std::filesystem::path& file) {
  return Connection(openWith(file, SQLITE_OPEN_READWRITE));
}

Connection Connection::create(const std::filesystem::path& file) {
  return Connection(openWith(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

Connection::~Connection() {
  if (db_) sqlite3_close_v2(db_);
}

void Connection::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw SqlError(rc, text);
  }
}

Statement::Statement(const Connection& db, const char* sql) : db_(db.get()) {
  int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

Statement& Statement::bindBlob(int index, const void* data, size_t size) {
  // A null pointer would bind SQL NULL; an empty value is an empty blob.
  static const char empty = 0;
  int rc = sqlite3_bind_blob64(stmt_, index, size ? data : &empty, size, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, rc, "step");
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::vector<uint8_t> Statement::blob(int column) const {
  auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  if (!data || size <= 0) return {};
  return std::vector<uint8_t>(data, data + size);
}

std::u16string Statement::text(int column) const {
  auto bytes = blob(column);
  std::u16string out(bytes.size() / sizeof(char16_t), u'\0');
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
  return out;
}

}  // namespace hdk::registry
