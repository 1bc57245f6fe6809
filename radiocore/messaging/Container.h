// The read face of the library's exported lists: entry count, room before
// the list grows, and the entry at an index.
#pragma once

namespace GSM {

template <typename T>
class Container {
 public:
  virtual int size() const = 0;
  virtual int capacity() const = 0;
  // Null (or T's zero) outside the list.
  virtual T get(int index) const = 0;

 protected:
  virtual ~Container() = default;
};

}  // namespace GSM
