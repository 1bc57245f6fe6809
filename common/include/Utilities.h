// The utility module every device program links, in one include.
#pragma once

#include "ClockWatch.h"
#include "CountryCodes.h"
#include "DeviceModel.h"
#include "Folders.h"
#include "Hex.h"
#include "Jacket.h"
#include "Language.h"
#include "NamedObjects.h"
#include "ProductSettings.h"
#include "Range.h"
#include "RegistryKey.h"
#include "RegistrySubkeyIterator.h"
#include "TimeFormat.h"
