#include "UnsolicitedKeywords.h"

namespace UnsolicitedKeywords {

const char* const kTable[kCount] = {
    "RING",    "+CRING:", "+CLIP:", "+COLP:", "BUSY",  "NO CARRIER", "+CREG:",  "+CMTI:",
    "+CSMINS:", "_QPU",   "_QPD",   "+CGREG:", "_QBS:", "_QSIGQ:",   "+CCWA:",  "+CDS:",
    "+CMT:",   "+CUSD:",  "+STC:",  "+STUD:", "+STTONE:", "_QBBCC:", "+CBM:",   "_QPON:",
};

}  // namespace UnsolicitedKeywords
