// The handheld's remote-call host: serves desktop sessions on the link socket
// of the handheld named by HALCYON_DEVICE until it is ended.
#include <cstdio>

#include "RemoteCallHost.h"

int main() {
  hdk::rapi::RemoteCallHost host;
  if (!host.run()) {
    std::perror("remote-call host: cannot listen on the link socket");
    return 1;
  }
  return 0;
}
