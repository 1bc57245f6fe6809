#include "ErrorMessageBox.h"

void showErrorMessageBox(const WCHAR*, const WCHAR*) {}
