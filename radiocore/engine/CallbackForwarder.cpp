#include "CallbackForwarder.h"

CallbackForwarder* CallbackForwarder::get() { return nullptr; }

void CallbackForwarder::sendHardwareTestStep(int, const WCHAR*, const int32_t[3]) {}
void CallbackForwarder::sendSettingResult(bool) {}
