// What a timer request calls when it fires: an object whose one operation is
// the callback, run on the user-interface thread.
#pragma once

class Procedure {
 public:
  virtual void call() = 0;

 protected:
  Procedure() = default;
  ~Procedure() = default;
};
