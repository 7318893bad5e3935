// TColor: storing without clamping, setting the drawing colour, the "$AARRGGBB" text form both
// ways, and blending with truncated channels.
#include "orbwright/colour.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/testing/recording_backend.h"
#include "platform/core/text.h"

namespace orbwright {
namespace {

// Compares every channel with exact equality, alpha included, so callers must build the expected
// float the same way the code under test would store it.
void ExpectColour(const TColor& colour, int r, int g, int b, float a) {
  EXPECT_EQ(colour.r, r);
  EXPECT_EQ(colour.g, g);
  EXPECT_EQ(colour.b, b);
  EXPECT_EQ(colour.a, a);
}

// Create keeps its arguments as given: 300, -5 and alpha 2 come back unchanged rather than being
// clamped to 0..255 and 0..1.
TEST(ColourCreate, StoresValuesUnclamped) {
  ExpectColour(*TColor::Create(64, 64, 255, 1.0f), 64, 64, 255, 1.0f);
  ExpectColour(*TColor::Create(300, -5, 0, 2.0f), 300, -5, 0, 2.0f);
}

TEST(ColourCreate, BareColourIsTransparentBlack) { ExpectColour(TColor(), 0, 0, 0, 0.0f); }

// Use returns 0 and makes exactly two backend calls, colour first and then alpha; the ASSERT on
// the size keeps the indexed reads below in range.
TEST(ColourDrawing, UseSetsColourThenAlpha) {
  ScopedRecorder recorder;
  EXPECT_EQ(TColor::Create(64, 200, 64, 1.0f)->Use(), 0);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].op, DrawCall::Op::SetColor);
  EXPECT_EQ(recorder->calls[0].r, 64);
  EXPECT_EQ(recorder->calls[0].g, 200);
  EXPECT_EQ(recorder->calls[0].b, 64);
  EXPECT_EQ(recorder->calls[1].op, DrawCall::Op::SetAlpha);
  EXPECT_EQ(recorder->calls[1].alpha, 1.0f);
}

// Reads the recorder's state, which holds the last values set, instead of the call list, so the
// out-of-range values are shown to reach the backend.
TEST(ColourDrawing, UsePassesOutOfRangeValuesAsTheyAre) {
  ScopedRecorder recorder;
  TColor::Create(300, -5, 0, 2.0f)->Use();
  EXPECT_EQ(recorder->state.r, 300);
  EXPECT_EQ(recorder->state.g, -5);
  EXPECT_EQ(recorder->state.alpha, 2.0f);
}

// The earlier Use leaves a non-white colour at alpha 0.25, so the state checks prove that Clear
// overwrote both; clearing the list first leaves only Clear's own two calls.
TEST(ColourDrawing, ClearSetsOpaqueWhiteColourThenAlpha) {
  ScopedRecorder recorder;
  TColor::Create(10, 20, 30, 0.25f)->Use();
  recorder->calls.clear();
  EXPECT_EQ(TColor::Clear(), 0);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].op, DrawCall::Op::SetColor);
  EXPECT_EQ(recorder->calls[1].op, DrawCall::Op::SetAlpha);
  EXPECT_EQ(recorder->state.r, 255);
  EXPECT_EQ(recorder->state.g, 255);
  EXPECT_EQ(recorder->state.b, 255);
  EXPECT_EQ(recorder->state.alpha, 1.0f);
}

struct ToStringCase {
  int r, g, b;
  float a;
  const char* text;
  const char* why;
};

// Traced cases: alpha 0.5 gives 127.5, truncated to 127 (0x7F); red 256 is 0x100, and shifted into
// the red byte its top bit becomes alpha 0x01; alpha 0xFF000000 plus blue -1 gives 0xFEFFFFFF.
TEST(ColourToString, GivesDollarAndEightUpperCaseDigits) {
  const ToStringCase cases[] = {
      {255, 255, 255, 1.0f, "$FFFFFFFF", "opaque white"},
      {64, 64, 255, 1.0f, "$FF4040FF", "the water colour"},
      {0, 0, 0, 0.0f, "$00000000", "transparent black"},
      {18, 52, 86, 1.0f, "$FF123456", "digits in order alpha, red, green, blue"},
      {256, 0, 0, 0.0f, "$01000000", "red 256 carries into the alpha byte"},
      {0, 0, 0, 0.5f, "$7F000000", "alpha 0.5 truncates to 127, not 128"},
      {0, 0, 0, 2.0f, "$FE000000", "alpha 2 gives 510, masked to 254"},
      {0, 0, -1, 1.0f, "$FEFFFFFF", "blue -1 borrows from every byte above"},
  };
  for (const auto& c : cases) {
    // The why text labels a failing case.
    EXPECT_EQ(TColor::Create(c.r, c.g, c.b, c.a)->ToString(), c.text) << c.why;
  }
}

// 1e30 lies beyond the int range, so only the length is checked: "$" and eight digits make 9.
TEST(ColourToString, AlphaBeyondTheIntegerRangeDoesNotCrash) {
  EXPECT_EQ(TColor::Create(0, 0, 0, 1e30f)->ToString().size(), 9u);
  EXPECT_EQ(TColor::Create(0, 0, 0, -1e30f)->ToString().size(), 9u);
}

struct FromStringCase {
  const char* text;
  int r, g, b, alphaByte;
  const char* why;
};

// A "$" is put in front when missing, and the length with the "$" picks the form. "$F80" (4)
// doubles to FF8800 with alpha FF; "$8F80" (5) doubles to 88FF8800, alpha 136; "$FF" (3) is read
// as a plain number, blue 255 and alpha 0; from "$FF12345678" the last digits 12345678 give alpha
// 18, red 52, green 86 and blue 120.
TEST(ColourFromString, ReadsEveryForm) {
  const FromStringCase cases[] = {
      {"F80", 255, 136, 0, 255, "three digits without $"},
      {"$F80", 255, 136, 0, 255, "three digits, each doubled, opaque"},
      {"FF8800", 255, 136, 0, 255, "six digits without $"},
      {"$FF8800", 255, 136, 0, 255, "six digits gain an opaque alpha"},
      {"ff8800", 255, 136, 0, 255, "lower-case digits"},
      {"$FFFF8800", 255, 136, 0, 255, "the full form"},
      {"8F80", 255, 136, 0, 136, "four digits without $"},
      {"$8F80", 255, 136, 0, 136, "four digits, alpha first"},
      {"$80FF8800", 255, 136, 0, 128, "the full form with alpha 128"},
      {"$FF", 0, 0, 255, 0, "length 3 is not expanded"},
      {"", 0, 0, 0, 0, "empty text becomes $, no digits"},
      {"#FF8800", 0, 0, 0, 0, "becomes $#FF8800 and stops at #"},
      {"$FF12345678", 52, 86, 120, 18, "of a longer run the last 8 digits count"},
      {"$12G4", 0, 17, 34, 0, "expanded to $1122GG44 unchecked, the number stops at G"},
  };
  for (const auto& c : cases) {
    // Labels every failure in this iteration with its text and reason.
    SCOPED_TRACE(std::string(c.text) + ": " + c.why);
    auto colour = TColor::CreateFromString(c.text);
    // The expected alpha is the byte divided by 255 in double and then narrowed to float, and it
    // is compared exactly.
    ExpectColour(*colour, c.r, c.g, c.b, static_cast<float>(c.alphaByte / 255.0));
  }
}

// All 256 alpha bytes, each with the fixed RGB A1B2C3, must turn into a float and back into the
// same two digits, so 0x7F must not come back as 7E or 80.
TEST(ColourFromString, RoundTripsEveryAlphaByte) {
  for (int alpha = 0; alpha < 256; ++alpha) {
    // The shift is done on an unsigned value because bytes of 128 and up reach the sign bit; Hex
    // then takes the 32-bit pattern as a signed int.
    std::string text = "$" + Hex(static_cast<std::int32_t>(static_cast<std::uint32_t>(alpha) << 24 |
                                                          0x00A1B2C3u));
    EXPECT_EQ(TColor::CreateFromString(text)->ToString(), text);
  }
}

TEST(ColourFromString, RoundTripsASampleOfAllDigits) {
  std::mt19937 random(20160605);  // fixed seed: the same sample every run
  for (int i = 0; i < 5000; ++i) {
    // The cast passes on all 32 generated bits, top bit included, so the sample spans every digit
    // position.
    std::string text = "$" + Hex(static_cast<std::int32_t>(random()));
    EXPECT_EQ(TColor::CreateFromString(text)->ToString(), text);
    std::string lower = text;
    // A lower-case copy must parse to the same colour, which then prints back in upper case.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(TColor::CreateFromString(lower)->ToString(), text) << "from " << lower;
  }
}

// Black to white at t = 0.5 gives channels of 127.5, truncated to 127, and alpha 1 to 0 gives 0.5;
// at t = 0.25, 255 × 0.25 = 63.75 gives 63 and alpha 0.75.
TEST(ColourMix, TruncatesChannelsAndBlendsAlpha) {
  auto black = TColor::Create(0, 0, 0, 1.0f);
  auto white = TColor::Create(255, 255, 255, 0.0f);
  ExpectColour(*TColor::Mix(*black, *white, 0.5f), 127, 127, 127, 0.5f);
  ExpectColour(*TColor::Mix(*black, *white, 0.0f), 0, 0, 0, 1.0f);
  ExpectColour(*TColor::Mix(*black, *white, 1.0f), 255, 255, 255, 0.0f);
  EXPECT_EQ(TColor::Mix(*black, *white, 0.25f)->a, 0.75f);
  EXPECT_EQ(TColor::Mix(*black, *white, 0.25f)->r, 63) << "63.75 truncated";
}

// At t = 2: red 100 + 100×2 = 300, green 10×2 = 20, blue 200 - 100×2 = 0, alpha 1 - 2 = -1; there
// is no clamping at either end.
TEST(ColourMix, ExtrapolatesUnclampedAndLeavesInputsAlone) {
  auto first = TColor::Create(100, 0, 200, 1.0f);
  auto second = TColor::Create(200, 10, 100, 0.0f);
  auto mixed = TColor::Mix(*first, *second, 2.0f);
  ExpectColour(*mixed, 300, 20, 0, -1.0f);
  auto below = TColor::Mix(*first, *second, -0.5f);
  EXPECT_EQ(below->g, -5) << "truncation toward zero";
  // Mix leaves both inputs as they were and returns a new object, not one of its arguments.
  ExpectColour(*first, 100, 0, 200, 1.0f);
  ExpectColour(*second, 200, 10, 100, 0.0f);
  EXPECT_NE(mixed, first);
}

}  // namespace
}  // namespace orbwright
