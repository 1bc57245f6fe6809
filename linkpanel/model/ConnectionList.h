// The applet's own connections, as the phone book lists them: only entries
// on the jacket's modem that carry the applet's marker. The list owns its
// connections; `Remove` hands one back to its caller.
#pragma once

#include <string>
#include <vector>

#include "Connection.h"
#include "win32/modules.h"

namespace linkpanel {

class ConnectionList {
 public:
  // Default names of new connections from the string table of `strings`
  // (8007 GPRS, 8008 GSM); the built-in texts when a string is missing.
  explicit ConnectionList(HINSTANCE strings = nullptr);
  virtual ~ConnectionList();
  ConnectionList(const ConnectionList&) = delete;
  ConnectionList& operator=(const ConnectionList&) = delete;

  virtual bool Enumerate();
  virtual Connection* LoadEntry(const std::u16string& name);
  virtual void Add(Connection* connection);
  // A new entry of the kind in every store, under a free default name.
  virtual Connection* Create(int kind);
  // Takes the entry out of every store and the connection out of the list
  // (also when its stores are already gone); true when every step succeeded.
  virtual bool Remove(Connection* connection);
  virtual Connection* First() const;
  virtual Connection* Next(const Connection* connection) const;
  virtual int GetCount() const { return static_cast<int>(connections_.size()); }
  virtual Connection* GetAt(int index) const;
  virtual Connection* FindByName(const std::u16string& name) const;

  // Leaves exactly `connection` (or none) as the one the platform always dials.
  bool SetAlwaysDial(const Connection* connection);
  bool IsAlwaysDial(const std::u16string& name) const;

  const std::u16string& defaultName(int kind) const { return kind == kGprsKind ? gprsName_ : gsmName_; }

 private:
  std::vector<Connection*> connections_;
  std::u16string gprsName_;
  std::u16string gsmName_;
};

inline constexpr UINT kStringNewGprsName = 8007;
inline constexpr UINT kStringNewGsmName = 8008;

// `base` (at most 20 characters) or, while the phone book refuses it as
// taken, `base` with " 1", " 2", ... in place of its end; empty when the
// book refuses it for another reason or no number up to the limit is free.
std::u16string uniqueEntryName(const std::u16string& base);

}  // namespace linkpanel
