#include "SaveAsPath.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kFolder = u"\\Program Files\\Velmor\\Phone";  // 27 characters

TEST(SaveAsPath, AppendsTheExtensionWhateverTheNameEndsWith) {
  EXPECT_EQ(saveAsPath(kFolder, u"log"), u"\\Program Files\\Velmor\\Phone\\log.txt");
  EXPECT_EQ(saveAsPath(kFolder, u"log.txt"), u"\\Program Files\\Velmor\\Phone\\log.txt.txt");
}

TEST(SaveAsPath, RefusesNamesWithPathCharactersOrNone) {
  for (const char16_t* name : {u"", u"a/b", u"a\\b", u"c:", u"*", u"what?", u"\"q\"", u"<", u">", u"|"}) {
    EXPECT_FALSE(validSaveAsName(name));
    EXPECT_EQ(saveAsPath(kFolder, name), u"");
  }
  EXPECT_TRUE(validSaveAsName(u"report 1.2"));
}

// The longest name still gets its extension and the path stays within
// MAX_PATH with its terminator; one more character is refused rather than
// losing the extension or overrunning the path.
TEST(SaveAsPath, TheLongestNameFitsWithItsExtension) {
  EXPECT_EQ(saveAsNameLimit(kFolder), 259u - 27 - 1 - 4);
  const std::u16string longest(saveAsNameLimit(kFolder), u'n');
  const std::u16string path = saveAsPath(kFolder, longest);
  EXPECT_EQ(path.size(), 259u);
  EXPECT_EQ(path.substr(path.size() - 4), u".txt");
  EXPECT_EQ(saveAsPath(kFolder, longest + u"n"), u"");
  EXPECT_EQ(saveAsNameLimit(std::u16string(300, u'f')), 0u);
}

}  // namespace
