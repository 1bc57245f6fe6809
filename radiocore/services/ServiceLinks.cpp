#include "ServiceLinks.h"

ServiceLinks& libraryServiceLinks();  // LibraryServiceLinks.cpp

namespace {
ServiceLinks* installed = nullptr;
}  // namespace

ServiceLinks& ServiceLinks::get() { return installed != nullptr ? *installed : libraryServiceLinks(); }

void ServiceLinks::install(ServiceLinks* links) { installed = links; }
