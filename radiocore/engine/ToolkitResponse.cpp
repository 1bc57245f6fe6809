#include "ToolkitResponse.h"

void submitToolkitResponse(int, int) {}
