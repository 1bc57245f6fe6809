#include "MainPreferencesImpl.h"

MainPreferencesImpl* MainPreferencesImpl::get() { return nullptr; }

void MainPreferencesImpl::updateDialingPrefixes() {}
const WCHAR* MainPreferencesImpl::getMessageSound() { return nullptr; }
int MainPreferencesImpl::getMessageAlertMode() { return 0; }
void MainPreferencesImpl::setSimServiceCentreLoading() {}
