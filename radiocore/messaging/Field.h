// A numbered value of a record. On a stream: the 4-byte id, then the value.
#pragma once

#include <cstdint>

#include "Data.h"

namespace RecordDb {

class Field : public Streamable {
 public:
  Field() = default;
  Field(uint32_t id, const Data& value) : id_(id), value_(value) {}
  Field(const Field& other) = default;
  Field(Field&& other) noexcept : Streamable(), id_(other.id_) { value_.transfer(other.value_); }
  Field& operator=(const Field& other);
  Field& operator=(Field&& other) noexcept {
    id_ = other.id_;
    value_.transfer(other.value_);
    return *this;
  }
  virtual ~Field() = default;

  // The value is copied first, so a failure leaves the field unchanged.
  DbStatus copyFrom(const Field& other);
  DbStatus set(uint32_t id, const Data& value);

  uint32_t getId() const { return id_; }
  const Data& getValue() const { return value_; }

  DbStatus read(Stream& stream) override;
  DbStatus write(Stream& stream) const override;

 private:
  uint32_t id_ = 0;
  Data value_;
};

}  // namespace RecordDb
