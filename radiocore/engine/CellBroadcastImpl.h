// The calls into the cell-broadcast service that reach it from this library's threads and its
// receiver window.
//
// Seam: the cell-broadcast service does not exist yet, so get() finds none and nothing is called.
// The cell-broadcast implementation replaces this.
#pragma once

class CellBroadcastImpl {
 public:
  // Null while there is none.
  static CellBroadcastImpl* get();

  void signalMessage(int channel);
  void setFolderAvailable(bool available);
};
