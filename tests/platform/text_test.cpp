/*
 * Checks the text helpers. Hex renders the full 32-bit pattern as eight upper-case digits. Replace
 * substitutes matches left to right without overlap. StripDir and StripAll cut a path down to its
 * last component, StripAll also dropping the extension.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

TEST(Hex, GivesEightUpperCaseDigitsOfAllBits) {
  struct Case {
    std::int32_t value;
    const char* hex;
  } cases[] = {
      {0, "00000000"},          {255, "000000FF"},         {-1, "FFFFFFFF"},
      {-16777216, "FF000000"},  {2147483647, "7FFFFFFF"},  {INT32_MIN, "80000000"},
      {-8355712, "FF808080"},   {0x0ABCDEF1, "0ABCDEF1"},
  };
  // A negative value shows its two's-complement bits, so -1 gives FFFFFFFF and INT32_MIN gives
  // 80000000.
  for (const Case& c : cases) EXPECT_EQ(Hex(c.value), c.hex) << c.value;
}

TEST(Replace, ReplacesLeftToRightWithoutOverlap) {
  EXPECT_EQ(Replace("05 Jun 2016-09:03:07", ":", "-"), "05 Jun 2016-09-03-07");
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
  // An empty pattern leaves the text unchanged. In "aaa", after the first "aa" is replaced only
  // one "a" is left, so the result is "ba".
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("", "a", "b"), "");
}

TEST(StripDirAndStripAll, TakeTheLastComponent) {
  struct Case {
    const char* path;
    const char* dir_stripped;
    const char* all_stripped;
  } cases[] = {
      {"maps/tiny.png", "tiny.png", "tiny"},
      {"maps\\tiny.png", "tiny.png", "tiny"},       // backslash separates too
      {"E:tiny.png", "tiny.png", "tiny"},           // drive prefix
      {"archive.tar.png", "archive.tar.png", "archive.tar"},
      {"noext", "noext", "noext"},
      {".png", ".png", ""},
      {"dir.d/name", "name", "name"},               // a dot in the folder is not an extension
      {"a/b/", "", ""},
  };
  // '/', '\' and ':' all end the folder part. StripAll then cuts at the last dot of that
  // component, so ".png" becomes empty, while "a/b/" is empty for both.
  for (const Case& c : cases) {
    EXPECT_EQ(StripDir(c.path), c.dir_stripped) << c.path;
    EXPECT_EQ(StripAll(c.path), c.all_stripped) << c.path;
  }
}
