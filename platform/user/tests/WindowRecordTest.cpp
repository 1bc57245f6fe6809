#include "WindowRecord.h"

#include <gtest/gtest.h>

namespace {

using hdk::user::WindowRecord;

TEST(WindowRecord, ReadsBackWhatItWrites) {
  WindowRecord record{4242, 4243, 0x10000000, 0x10014, u"RadioCoreEventReceiverClass", u"Phone\\Book\nÄ",
                      {-100, 26, 240, 294}, 17, 0x80000000};
  std::string text = hdk::user::formatWindowRecord(record);
  EXPECT_EQ(text,
            "pid 4242\nthread 4243\nstyle 10000000\nexstyle 80000000\nparent 10014\nclass RadioCoreEventReceiverClass\n"
            "title Phone\\\\Book\\n\xC3\x84\nrect -100 26 240 294\nz 17\n");
  EXPECT_EQ(hdk::user::parseWindowRecord(text), record);
}

TEST(WindowRecord, RefusesIncompleteOrGarbledRecords) {
  const char* texts[] = {
      "",
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\n",                     // no title
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\ntitle B",              // cut before its newline
      "pid x\nthread 2\nstyle 0\nparent 0\nclass A\ntitle B\n",            // bad number
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\ntitle B\\q\n",         // bad escape
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclassA\ntitle B\n",             // no separator
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\ntitle B\nz 1\n",      // no rectangle
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\ntitle B\nrect 1 2 3\nz 1\n",  // short rectangle
      "pid 1\nthread 2\nstyle 0\nexstyle 0\nparent 0\nclass A\ntitle B\nrect 1 2 3 x\nz 1\n",
  };
  for (const char* text : texts) EXPECT_FALSE(hdk::user::parseWindowRecord(text)) << text;
}

}  // namespace
