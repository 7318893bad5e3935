// The data file's parts: name, label line, pixel codes, data lines and legend lines.
#include "pictoscribe/data_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pictoscribe {
namespace {

// The stem is the file name exactly as given, spaces included, then a hyphen and the second
// argument.
TEST(DataFileName, FileNameGoesInUnchanged) {
  EXPECT_EQ(DataFileStem("earth.png", "05-Jun-2016-09-03-07"), "earth.png-05-Jun-2016-09-03-07");
  EXPECT_EQ(DataFileStem("my image.png", "05-Jun-2016-09-03-07"), "my image.png-05-Jun-2016-09-03-07");
}

// The label is '#' and the name cut at its last '.': "archive.tar.png" keeps ".tar", a name with
// no '.' stays whole, ".png" leaves only "#", and UTF-8 bytes pass through.
TEST(LabelLine, IsTheFileNameWithoutItsLastExtension) {
  struct Case {
    const char* fileName;
    const char* label;
  };
  for (const Case& c : {Case{"earth.png", "#earth"}, Case{"archive.tar.png", "#archive.tar"},
                        Case{"README", "#README"}, Case{".png", "#"},
                        Case{"my image.png", "#my image"}, Case{"caf\xC3\xA9.png", "#caf\xC3\xA9"}}) {
    EXPECT_EQ(LabelLine(c.fileName), c.label) << c.fileName;
  }
}

// Bytes below 0x20 and 0x7F each become one '_', so "\r\n" gives two; space (0x20) stays.
TEST(LabelLine, ControlCharactersBecomeUnderscores) {
  EXPECT_EQ(LabelLine("two\nlines.png"), "#two_lines");
  EXPECT_EQ(LabelLine("cr\rlf\r\n.png"), "#cr_lf__");
  EXPECT_EQ(LabelLine(std::string("tab\tnul\0del\x7F.png", 17)), "#tab_nul_del_");
  EXPECT_EQ(LabelLine("\x1F\x20.png"), "#_ ");
}

// Only two exact values get their own codes; neighbours one bit away in alpha or in any channel
// fall to '0'.
TEST(PixelCode, ComparesAllThirtyTwoBits) {
  struct Case {
    std::uint32_t argb;
    char code;
  };
  for (const Case& c : {Case{0xFF808080u, '3'}, Case{0xFFFFFFFFu, '2'}, Case{0xFF000000u, '0'},
                        Case{0x7FFFFFFFu, '0'}, Case{0x7F808080u, '0'}, Case{0xFEFFFFFFu, '0'},
                        Case{0xFF7F7F7Fu, '0'}, Case{0xFF818181u, '0'}, Case{0xFF808081u, '0'},
                        Case{0x00000000u, '0'}}) {
    EXPECT_EQ(PixelCode(c.argb), c.code) << std::hex << c.argb;
  }
}

// AppendDataLine appends to what the string holds, writing "DefData " then the codes joined by
// commas, without CR LF: for 1000 pixels that is 8 + 1000 codes + 999 commas = 2007 bytes, 2009
// with CR LF.
TEST(DataLine, HoldsCodesJoinedByCommas) {
  std::uint32_t row[] = {0xFFFFFFFFu, 0xFF808080u, 0xFF000000u};
  std::string line = "x";
  AppendDataLine(line, row, 3);
  EXPECT_EQ(line, "xDefData 2,3,0");
  line.clear();
  AppendDataLine(line, row + 1, 1);
  EXPECT_EQ(line, "DefData 3");
  std::vector<std::uint32_t> wide(1000, 0u);
  line.clear();
  AppendDataLine(line, wide.data(), 1000);
  EXPECT_EQ(line.size() + 2, 2u * 1000 + 9) << "2 x width + 9 bytes with CR LF";
}

// Signed decimal of the value, TAB, eight upper-case hex digits, TAB, 'x' and the 64-bit count;
// 0xFFABCDEF read signed is -5517841.
TEST(LegendText, IsSignedDecimalHexAndCount) {
  struct Case {
    std::uint32_t argb;
    std::uint64_t count;
    const char* text;
  };
  for (const Case& c : {Case{0xFF000000u, 3, "-16777216\tFF000000\tx3"},
                        Case{0xFF808080u, 1, "-8355712\tFF808080\tx1"},
                        Case{0xFFFFFFFFu, 2, "-1\tFFFFFFFF\tx2"},
                        Case{0x7FFFFFFFu, 5, "2147483647\t7FFFFFFF\tx5"},
                        Case{0x80000000u, 1, "-2147483648\t80000000\tx1"},
                        Case{0x00000000u, 1, "0\t00000000\tx1"},
                        Case{0x000000FFu, 10, "255\t000000FF\tx10"},
                        Case{0xFFABCDEFu, 4294967303u, "-5517841\tFFABCDEF\tx4294967303"}}) {
    std::string text;
    AppendLegendText(text, c.argb, c.count);
    EXPECT_EQ(text, c.text);
  }
}

// Every length a number can have, both signs and both ends of each length, against printf: the
// digits are written in groups of two and eight.
TEST(LegendText, EveryLengthOfNumberMatchesPrintf) {
  // For each power of ten the values one below, at and one above it, plus twice it less one; the
  // break stops at 10^19, so power is never multiplied past 64 bits.
  std::vector<std::uint64_t> numbers{0};
  for (std::uint64_t power = 1; power <= 10000000000000000000u; power *= 10) {
    numbers.insert(numbers.end(), {power - 1, power, power + 1, 2 * power - 1});
    if (power > 1000000000000000000u) break;
  }
  numbers.push_back(~std::uint64_t{0});
  for (std::uint64_t n : numbers) {
    // Each number is tried as a value and negated, giving both signs.
    for (std::uint32_t argb : {static_cast<std::uint32_t>(n), 0u - static_cast<std::uint32_t>(n)}) {
      // A count of 0 is tried as 1, since an entry never counts 0.
      const std::uint64_t count = n == 0 ? 1 : n;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%d\t%08X\tx%llu", static_cast<std::int32_t>(argb), argb,
                    static_cast<unsigned long long>(count));
      std::string text;
      AppendLegendText(text, argb, count);
      EXPECT_EQ(text, expected) << n;
    }
  }
}

}  // namespace
}  // namespace pictoscribe
