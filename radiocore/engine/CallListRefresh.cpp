#include "CallListRefresh.h"

void submitCallListRefresh() {}
