// The entries programs bind by name: RegisterIPClass and UnregisterIPClass,
// each given the instance of the module that uses the control.
#include "IpAddressControl.h"
#include "hdk/ModuleExports.h"

extern "C" BOOL RegisterIPClass(HINSTANCE instance) {
  WNDCLASSW info{};
  info.lpfnWndProc = hdk::netui::ipAddressProcedure;
  info.cbWndExtra = sizeof(LONG_PTR);
  info.hInstance = instance;
  info.lpszClassName = WC_IPADDRESSW;
  return RegisterClassW(&info) != 0 ? TRUE : FALSE;
}

extern "C" BOOL UnregisterIPClass(HINSTANCE instance) { return UnregisterClassW(WC_IPADDRESSW, instance); }

HDK_EXPORT_TABLE(HDK_EXPORT("RegisterIPClass", RegisterIPClass), HDK_EXPORT("UnregisterIPClass", UnregisterIPClass));
