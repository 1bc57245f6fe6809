#include "OperatorModeQuery.h"

void submitOperatorModeQuery() {}
