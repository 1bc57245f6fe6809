// The cell-broadcast folder that stores the pages the network broadcasts.
//
// Seam: the cell-broadcast folder does not exist yet, so get() finds none and
// no page is stored. The cell-broadcast implementation replaces this.
#pragma once

#include "win32/types.h"

class CbFolderImpl {
 public:
  // Null while there is none.
  static CbFolderImpl* get();

  // Whether the page was stored.
  bool addPage(int serialNumber, int channel, int codingScheme, int page, int pages, const WCHAR* text);
};
