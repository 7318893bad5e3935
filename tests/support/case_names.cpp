// Test names from descriptive text.
#include "support/case_names.h"

#include <cctype>

namespace fixtures {

std::string CaseName(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      wordStart = false;
    } else {
      // A '-' becomes "Minus" only when a digit follows and no letter or digit precedes it: "x -1"
      // gives "XMinus1", while "a-1" gives "A1", with the hyphen treated as a separator.
      if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
          (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
        name += "Minus";
      }
      wordStart = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace fixtures
