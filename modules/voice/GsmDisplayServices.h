// The display entries' services over the GSM library and the module.
#pragma once

#include "DisplayEntries.h"

CDisplayServices& ModuleDisplayServices();
