#include "SecretWipe.h"

void wipeSecret(StringBuffer& secret) {
  if (WCHAR* text = secret.getText()) {
    volatile WCHAR* characters = text;
    for (int i = 0, n = secret.getLength(); i < n; ++i) characters[i] = 0;
  }
  secret.clear();
}
