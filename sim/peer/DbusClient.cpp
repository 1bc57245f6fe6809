#include "peer/DbusClient.h"

#include <dbus/dbus.h>

namespace hdk::sim::peer {
namespace {

using Clock = std::chrono::steady_clock;

DbusValue decode(DBusMessageIter* it) {
  DbusValue value;
  value.type = static_cast<char>(dbus_message_iter_get_arg_type(it));
  switch (value.type) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
      const char* text = nullptr;
      dbus_message_iter_get_basic(it, &text);
      value.text = text ? text : "";
      break;
    }
    case DBUS_TYPE_BOOLEAN: {
      dbus_bool_t b = FALSE;
      dbus_message_iter_get_basic(it, &b);
      value.number = b ? 1 : 0;
      break;
    }
    case DBUS_TYPE_BYTE: {
      unsigned char b = 0;
      dbus_message_iter_get_basic(it, &b);
      value.number = b;
      break;
    }
    case DBUS_TYPE_INT16:
    case DBUS_TYPE_UINT16:
    case DBUS_TYPE_INT32:
    case DBUS_TYPE_UINT32:
    case DBUS_TYPE_INT64:
    case DBUS_TYPE_UINT64: {
      DBusBasicValue basic{};
      dbus_message_iter_get_basic(it, &basic);
      switch (value.type) {
        case DBUS_TYPE_INT16: value.number = basic.i16; break;
        case DBUS_TYPE_UINT16: value.number = basic.u16; break;
        case DBUS_TYPE_INT32: value.number = basic.i32; break;
        case DBUS_TYPE_UINT32: value.number = basic.u32; break;
        case DBUS_TYPE_INT64: value.number = static_cast<long long>(basic.i64); break;
        default: value.number = static_cast<long long>(basic.u64); break;
      }
      break;
    }
    case DBUS_TYPE_DOUBLE:
      dbus_message_iter_get_basic(it, &value.real);
      break;
    case DBUS_TYPE_ARRAY:
    case DBUS_TYPE_STRUCT:
    case DBUS_TYPE_DICT_ENTRY:
    case DBUS_TYPE_VARIANT: {
      DBusMessageIter inner;
      dbus_message_iter_recurse(it, &inner);
      while (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_INVALID) {
        value.items.push_back(decode(&inner));
        dbus_message_iter_next(&inner);
      }
      break;
    }
    default:
      break;
  }
  return value;
}

std::vector<DbusValue> decodeAll(DBusMessage* message) {
  std::vector<DbusValue> values;
  DBusMessageIter it;
  if (!dbus_message_iter_init(message, &it)) return values;
  while (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_INVALID) {
    values.push_back(decode(&it));
    dbus_message_iter_next(&it);
  }
  return values;
}

void appendArgument(DBusMessageIter* it, const DbusArgument& arg) {
  if (arg.kind == DbusArgument::Kind::String) {
    const char* text = arg.text.c_str();
    dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &text);
    return;
  }
  const bool isBoolean = arg.kind == DbusArgument::Kind::VariantBoolean;
  DBusMessageIter variant;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, isBoolean ? DBUS_TYPE_BOOLEAN_AS_STRING : DBUS_TYPE_STRING_AS_STRING,
                                   &variant);
  if (isBoolean) {
    const dbus_bool_t b = arg.boolean ? TRUE : FALSE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &b);
  } else {
    const char* text = arg.text.c_str();
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
  }
  dbus_message_iter_close_container(it, &variant);
}

std::string orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

const DbusValue* DbusValue::find(std::string_view key) const {
  for (const DbusValue& entry : items) {
    if (entry.type == DBUS_TYPE_DICT_ENTRY && entry.items.size() == 2 && entry.items[0].text == key)
      return &entry.items[1].unwrapped();
  }
  return nullptr;
}

const DbusValue& DbusValue::unwrapped() const {
  return type == DBUS_TYPE_VARIANT && items.size() == 1 ? items[0].unwrapped() : *this;
}

DbusClient::DbusClient(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address.c_str(), &error);
  if (connection_ && !dbus_bus_register(connection_, &error)) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  if (!connection_) {
    const std::string name = orEmpty(error.name), message = orEmpty(error.message);
    dbus_error_free(&error);
    throw DbusError(name, message);
  }
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  dbus_bus_add_match(connection_, "type='signal'", &error);
  if (dbus_error_is_set(&error)) {
    const std::string name = orEmpty(error.name), message = orEmpty(error.message);
    dbus_error_free(&error);
    throw DbusError(name, message);
  }
}

DbusClient::~DbusClient() {
  if (!connection_) return;
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

std::vector<DbusValue> DbusClient::call(const std::string& destination, const std::string& path,
                                        const std::string& interface, const std::string& method,
                                        const std::vector<DbusArgument>& args, std::chrono::milliseconds timeout) {
  DBusMessage* request =
      dbus_message_new_method_call(destination.c_str(), path.c_str(), interface.c_str(), method.c_str());
  DBusMessageIter it;
  dbus_message_iter_init_append(request, &it);
  for (const DbusArgument& arg : args) appendArgument(&it, arg);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection_, request, static_cast<int>(timeout.count()), &error);
  dbus_message_unref(request);
  drainIncoming();
  if (!reply) {
    const std::string name = orEmpty(error.name), message = orEmpty(error.message);
    dbus_error_free(&error);
    throw DbusError(name, interface + "." + method + ": " + message);
  }
  std::vector<DbusValue> values = decodeAll(reply);
  dbus_message_unref(reply);
  return values;
}

void DbusClient::drainIncoming() {
  while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL) {
      signals_.push_back({orEmpty(dbus_message_get_sender(message)), orEmpty(dbus_message_get_path(message)),
                          orEmpty(dbus_message_get_interface(message)), orEmpty(dbus_message_get_member(message)),
                          decodeAll(message)});
    }
    dbus_message_unref(message);
  }
}

bool DbusClient::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // Returns as soon as anything arrives; a second at most, so that state
    // reached without a signal is still seen.
    const std::size_t before = signals_.size();
    const auto until = Clock::now() + std::min<std::chrono::milliseconds>(left, std::chrono::seconds(1));
    while (signals_.size() == before && Clock::now() < until) {
      const auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (!dbus_connection_read_write(connection_, static_cast<int>(std::max<long long>(1, slice.count()))))
        throw DbusError("org.freedesktop.DBus.Error.Disconnected", "the bus went away");
      drainIncoming();
    }
  }
  return true;
}

std::optional<DbusSignal> DbusClient::waitForSignal(std::size_t from,
                                                    const std::function<bool(const DbusSignal&)>& match,
                                                    std::chrono::milliseconds timeout) {
  std::optional<DbusSignal> found;
  waitUntil(
      [&] {
        for (std::size_t i = from; i < signals_.size() && !found; ++i) {
          if (match(signals_[i])) found = signals_[i];
        }
        return found.has_value();
      },
      timeout);
  return found;
}

}  // namespace hdk::sim::peer
