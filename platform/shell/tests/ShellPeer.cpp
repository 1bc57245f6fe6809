// Started by the shell tests: writes its arguments, one a line, to
// "started.txt" in the handheld's directory.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* device = std::getenv("HALCYON_DEVICE");
  if (!device) return 2;
  std::ofstream out(std::string(device) + "/started.txt");
  for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
  return out ? 0 : 1;
}
