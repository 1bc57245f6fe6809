// The pointer collections the library hands out: a count, the room allocated
// and the entry at a position (null outside 0 to size - 1).
#pragma once

namespace GSM {

template <typename T>
class Container {
 public:
  virtual int size() const = 0;
  virtual int capacity() const = 0;
  virtual T get(int index) const = 0;

 protected:
  Container() = default;
  ~Container() = default;
};

}  // namespace GSM
