// KilnApp.exe, the desktop updater: the wizard is the whole program.
#include "Wizard.h"

int main() {
  CUpdaterApp app;
  app.InitInstance();
  return app.ExitCode();
}
