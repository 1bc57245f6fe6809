#include "VolumePeerWord.h"

const char* volumePeerWord() { return "found beside the program"; }
