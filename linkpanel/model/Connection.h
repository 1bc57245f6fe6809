// A dial-up connection of the applet: an entry of the platform's phone book
// on the jacket's modem, marked as the applet's, kept consistent with its
// values in the registry (and for GPRS with its record in the index file).
#pragma once

#include <string>

#include "ConnectionBlocks.h"
#include "win32/ras.h"

namespace linkpanel {

class ConnectionList;

// The kinds as `GetKind` answers them.
inline constexpr int kGprsKind = 0;
inline constexpr int kGsmKind = 1;

// The modem the installer registers the jacket under.
inline constexpr const WCHAR* kJacketModemName = u"Velmor Halcyon Deck";

// Failure codes the model sets as the thread's last error.
inline constexpr DWORD kErrorSaveFailed = 5;
inline constexpr DWORD kErrorOutOfMemory = 14;
inline constexpr DWORD kErrorIndexNotReleased = 0x40000000u;
inline constexpr DWORD kErrorIndexFile = 0x80000000u;

class Connection {
 public:
  Connection(ConnectionList* owner, std::u16string name, const RASENTRY& entry, const ModemConfigBlock& modemConfig);
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual std::u16string GetName() const { return name_; }
  virtual int GetKind() const = 0;
  // Asks the owner to remove the connection from every store and destroys
  // it; the owner's answer (false without an owner).
  virtual bool Delete();
  virtual bool Save() = 0;
  virtual bool Rename(const std::u16string& newName) = 0;
  // True without change for the same name, else as `Rename`.
  virtual bool SetName(const std::u16string& newName);

  ConnectionList* owner() const { return owner_; }
  void setOwner(ConnectionList* owner) { owner_ = owner; }
  const RASENTRY& rasEntry() const { return entry_; }

  // Shared by both kinds: the entry's specific IP address and name servers.
  bool GetSpecificIpAddr() const { return flag(RASEO_SpecificIpAddr); }
  void SetSpecificIpAddr(bool on) { setFlag(RASEO_SpecificIpAddr, on); }
  RASIPADDR GetIpAddress() const { return entry_.ipaddr; }
  void SetIpAddress(const RASIPADDR& address) { entry_.ipaddr = address; }
  bool GetSpecificNameServers() const { return flag(RASEO_SpecificNameServers); }
  void SetSpecificNameServers(bool on) { setFlag(RASEO_SpecificNameServers, on); }
  RASIPADDR GetDns() const { return entry_.ipaddrDns; }
  void SetDns(const RASIPADDR& address) { entry_.ipaddrDns = address; }
  RASIPADDR GetDnsAlt() const { return entry_.ipaddrDnsAlt; }
  void SetDnsAlt(const RASIPADDR& address) { entry_.ipaddrDnsAlt = address; }
  RASIPADDR GetWins() const { return entry_.ipaddrWins; }
  void SetWins(const RASIPADDR& address) { entry_.ipaddrWins = address; }
  RASIPADDR GetWinsAlt() const { return entry_.ipaddrWinsAlt; }
  void SetWinsAlt(const RASIPADDR& address) { entry_.ipaddrWinsAlt = address; }

 protected:
  bool flag(DWORD bit) const { return (entry_.dwfOptions & bit) != 0; }
  void setFlag(DWORD bit, bool on) { entry_.dwfOptions = on ? (entry_.dwfOptions | bit) : (entry_.dwfOptions & ~bit); }
  // The entry with its device information as the mode wants it.
  DWORD writeRasEntry();
  // Steps both kinds share once the phone book holds the entry under the
  // new name: the object follows it, whatever fails afterwards.
  bool renameRasEntry(const std::u16string& newName);

  ConnectionList* owner_;
  std::u16string name_;
  RASENTRY entry_;
  ModemConfigBlock modemConfig_;
};

// The phone-book entry of a new connection: IP over PPP with software and
// header compression and the remote default gateway, on the jacket's modem.
RASENTRY newRasEntry();

}  // namespace linkpanel
