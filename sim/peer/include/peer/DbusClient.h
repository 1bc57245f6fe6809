#pragma once
// A D-Bus client for tests that drive an outside host over its message bus:
// method calls with their replies decoded into plain values, and every signal
// kept in arrival order so a test can wait for the one it is about.

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace hdk::sim::peer {

// One decoded value. Containers (arrays, structs, dict entries, variants)
// hold their members in `items`; a variant holds exactly one.
struct DbusValue {
  char type = 0;  // the D-Bus type code: 's', 'o', 'b', 'y', 'u', 'a', 'r', 'e', 'v', ...
  std::string text;
  long long number = 0;
  double real = 0;
  std::vector<DbusValue> items;

  // In a dictionary a{sv}: the value under `key`, the variant unwrapped.
  const DbusValue* find(std::string_view key) const;
  // The value itself, or a variant's content.
  const DbusValue& unwrapped() const;
};

// An argument to send: a string, or a variant holding a boolean or a string.
struct DbusArgument {
  enum class Kind { String, VariantBoolean, VariantString } kind = Kind::String;
  std::string text;
  bool boolean = false;

  static DbusArgument string(std::string s) { return {Kind::String, std::move(s), false}; }
  static DbusArgument variant(bool b) { return {Kind::VariantBoolean, {}, b}; }
  static DbusArgument variant(std::string s) { return {Kind::VariantString, std::move(s), false}; }
};

struct DbusSignal {
  std::string sender;
  std::string path;
  std::string interface;
  std::string member;
  std::vector<DbusValue> args;
};

// An error reply ("org.ofono.Error.Failed: ...") or a broken connection.
class DbusError : public std::runtime_error {
public:
  DbusError(std::string name, const std::string& message)
      : std::runtime_error(name + ": " + message), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

private:
  std::string name_;
};

class DbusClient {
public:
  // Connects to the bus at `address` (unix:path=...) and receives every
  // signal on it from then on.
  explicit DbusClient(const std::string& address);
  ~DbusClient();
  DbusClient(const DbusClient&) = delete;
  DbusClient& operator=(const DbusClient&) = delete;

  std::vector<DbusValue> call(const std::string& destination, const std::string& path, const std::string& interface,
                              const std::string& method, const std::vector<DbusArgument>& args = {},
                              std::chrono::milliseconds timeout = std::chrono::seconds(60));

  // Waits until `condition` holds, trying it again whenever a signal arrives
  // (and each second, for state that changes without one). False when the
  // time-out, a guard against a hung host, passes first.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

  // Every signal received so far, oldest first; `mark()` is the count now, so
  // a test can look only at the signals that follow an action.
  const std::vector<DbusSignal>& signals() const { return signals_; }
  std::size_t mark() const { return signals_.size(); }
  // Waits for a signal at or after `from` that `match` accepts.
  std::optional<DbusSignal> waitForSignal(std::size_t from, const std::function<bool(const DbusSignal&)>& match,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
  void drainIncoming();

  DBusConnection* connection_ = nullptr;
  std::vector<DbusSignal> signals_;
};

}  // namespace hdk::sim::peer
