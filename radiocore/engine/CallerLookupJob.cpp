#include "CallerLookupJob.h"

void CallerLookupJob::run() { markComplete(); }

void CallerLookupJob::complete() { delete this; }
