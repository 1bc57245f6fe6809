// A circuit-switched data connection: the platform dials the entry's own
// number on the jacket's modem.
#pragma once

#include "Connection.h"

namespace linkpanel {

class GSMConnection : public Connection {
 public:
  GSMConnection(ConnectionList* owner, std::u16string name, const RASENTRY& entry,
                const ModemConfigBlock& modemConfig);

  int GetKind() const override { return kGsmKind; }
  bool Save() override;
  bool Rename(const std::u16string& newName) override;

  // The decimal country code, empty for 0.
  virtual std::u16string GetCountryCode() const;
  virtual void SetCountryCode(DWORD code);
  // Decimal digits; anything else reads as 0.
  virtual void SetCountryCode(const std::u16string& code);
  virtual std::u16string GetAreaCode() const;
  // At most 10 characters are kept.
  virtual void SetAreaCode(const std::u16string& code);
  virtual std::u16string GetPhoneNumber() const;
  // At most 128 characters are kept.
  virtual void SetPhoneNumber(const std::u16string& number);
  virtual bool GetSlip() const { return entry_.dwFramingProtocol == RASFP_Slip; }
  virtual void SetSlip(bool on) { entry_.dwFramingProtocol = on ? RASFP_Slip : RASFP_Ppp; }
  virtual bool GetSwCompression() const { return flag(RASEO_SwCompression); }
  virtual void SetSwCompression(bool on) { setFlag(RASEO_SwCompression, on); }
  virtual bool GetIpHeaderCompression() const { return flag(RASEO_IpHeaderCompression); }
  virtual void SetIpHeaderCompression(bool on) { setFlag(RASEO_IpHeaderCompression, on); }
};

}  // namespace linkpanel
