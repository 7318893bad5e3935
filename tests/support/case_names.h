// Names for the cases of parameterised tests, made from the words that describe them, so the
// test list reads the same in every build instead of showing a parameter's raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fixtures {

// The text as a test name: its words joined, each starting with a capital, and nothing but
// letters, digits and '_' ("press, release: two presses" gives "PressReleaseTwoPresses"). A '-'
// before a digit reads "Minus"; a text without letters or digits gives "Empty".
std::string CaseName(std::string_view text);

// The 4th argument of INSTANTIATE_TEST_SUITE_P: each case named after its PrintTo text.
struct NamedByPrintTo {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseName(::testing::PrintToString(info.param));
  }
};

}  // namespace fixtures
