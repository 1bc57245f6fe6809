// The library the volume peer needs.
#pragma once

extern "C" __attribute__((visibility("default"))) const char* volumePeerWord();
