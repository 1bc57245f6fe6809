// Seam: the utility module's file paths (the program folder of the current
// language) are not in the library yet; until they are, the history lies in
// the program folder of every language but the four with their own.
#include "CallHistoryPath.h"

const WCHAR* callHistoryPath() { return u"\\Program Files\\Velmor\\Phone\\CallHist.dat"; }
