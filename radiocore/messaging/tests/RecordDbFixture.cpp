#include "RecordDbFixture.h"

#include "hdk/FileFaults.h"

void RecordDbTest::SetUp() { hdk::files::clearFaults(); }

void RecordDbTest::TearDown() { hdk::files::clearFaults(); }
