// A packet-data connection: the platform dials "GPRS" and its index, and the
// multiplexer driver finds the access point name and quality of service in
// the entry's "HDDevCfg" through the index file.
#pragma once

#include <utility>

#include "Connection.h"

namespace linkpanel {

// (minimum, requested); 0 leaves the parameter to the subscription.
using QosPair = std::pair<uint32_t, uint32_t>;

class GPRSConnection : public Connection {
 public:
  // Looks its index up in the index file, allocating one when it has none.
  GPRSConnection(ConnectionList* owner, std::u16string name, const RASENTRY& entry,
                 const DeviceConfigBlock& deviceConfig, const ModemConfigBlock& modemConfig);

  int GetKind() const override { return kGprsKind; }
  bool Save() override;
  bool Rename(const std::u16string& newName) override;

  int index() const { return index_; }
  // Drops the connection's record from the index file (none to drop counts
  // as done).
  bool releaseIndexRecord();
  const DeviceConfigBlock& deviceConfig() const { return deviceConfig_; }

  virtual std::u16string GetApn() const;
  // At most 100 code units are kept.
  virtual void SetApn(const std::u16string& apn);
  virtual QosPair GetPrecedence() const { return qos(0); }
  virtual void SetPrecedence(QosPair value) { setQos(0, value); }
  virtual QosPair GetDelay() const { return qos(1); }
  virtual void SetDelay(QosPair value) { setQos(1, value); }
  virtual QosPair GetReliability() const { return qos(2); }
  virtual void SetReliability(QosPair value) { setQos(2, value); }
  virtual QosPair GetPeakThroughput() const { return qos(3); }
  virtual void SetPeakThroughput(QosPair value) { setQos(3, value); }
  virtual QosPair GetMeanThroughput() const { return qos(4); }
  virtual void SetMeanThroughput(QosPair value) { setQos(4, value); }
  virtual std::u16string GetReserved1() const;
  virtual void SetReserved1(const std::u16string& text);
  virtual std::u16string GetReserved2() const;
  virtual void SetReserved2(const std::u16string& text);

 private:
  QosPair qos(size_t field) const;
  void setQos(size_t field, QosPair value);
  // An index record for the current name when the connection has none.
  bool ensureIndex();

  int index_ = -1;
  DeviceConfigBlock deviceConfig_;
};

}  // namespace linkpanel
