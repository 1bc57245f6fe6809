// A program that needs a library of the handheld's own (beside it on the
// jacket's disk): it writes the library's word to "started.txt" in the
// handheld's directory.
#include <cstdlib>
#include <fstream>

#include "VolumePeerWord.h"

int main() {
  const char* device = std::getenv("HALCYON_DEVICE");
  if (!device) return 2;
  std::ofstream out(std::string(device) + "/started.txt");
  out << volumePeerWord() << "\n";
  return out ? 0 : 1;
}
