// Forming the data file's name and lines. Number formatting is done by hand: a legend can hold
// millions of lines.
#include "pictoscribe/data_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "platform/core/text.h"

namespace pictoscribe {

std::string DataFileStem(std::string_view fileName, std::string_view stamp) {
  std::string stem(fileName);
  stem += '-';
  stem += stamp;
  return stem;
}

std::string LabelLine(std::string_view fileName) {
  std::string line = "#" + StripAll(fileName);
  for (char& c : line) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '_';
  }
  return line;
}

void AppendDataLine(std::string& out, const std::uint32_t* row, int width) {
  std::size_t at = out.size();
  out.resize(at + DataLineBytes(width));
  WriteDataLine(out.data() + at, row, width);
}

char* WriteDataLine(char* p, const std::uint32_t* row, int width) {
  for (char c : std::string_view("DefData ")) *p++ = c;
  if (width > 0) *p++ = PixelCode(row[0]);
  for (int x = 1; x < width; ++x, p += 2) {
    p[0] = ',';
    p[1] = PixelCode(row[x]);
  }
  return p;
}

namespace {

constexpr std::uint64_t kZeros = 0x3030303030303030u;  // "00000000"

// The eight decimal digits of `value` (below 10^8), leading zeros kept, one a byte and the
// first in the lowest byte: the halves, quarters and digits are split side by side in one word.
std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t halves = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Fu;  // each half / 100
  const std::uint64_t quarters = (halves - 100 * hundreds) << 16 | hundreds;
  const std::uint64_t tens = (quarters * 103 >> 10) & 0x000F000F000F000Fu;  // each quarter / 10
  return (quarters - 10 * tens) << 8 | tens;
}

// Writes `value` (below 10^8) in decimal without leading zeros. Stores 8 bytes at `out`, of which
// only those up to the returned end count.
char* WriteBelow100Million(char* out, std::uint32_t value) {
  const std::uint64_t digits = EightDigits(value);
  const int skipped = value == 0 ? 7 : std::countr_zero(digits) / 8;  // the leading zeros' bytes
  const std::uint64_t text = (digits + kZeros) >> (8 * skipped);
  std::memcpy(out, &text, sizeof text);
  return out + (8 - skipped);
}

// The two decimal digits of every number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `value` (below 100) in decimal.
char* WriteBelow100(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  std::memcpy(out, &kDigitPairs[2 * value], 2);
  return out + 2;
}

// Writes `value` in decimal. Stores up to 8 bytes past the returned end.
char* WriteDecimal(char* out, std::uint32_t value) {
  if (value < 100) return WriteBelow100(out, value);
  if (value < 100000000u) return WriteBelow100Million(out, value);
  out = WriteBelow100(out, value / 100000000u);  // 1 to 42
  const std::uint64_t text = EightDigits(value % 100000000u) + kZeros;
  std::memcpy(out, &text, sizeof text);
  return out + sizeof text;
}

}  // namespace

char* WriteLegendText(char* out, std::uint32_t argb, std::uint64_t count) {
  // The value in signed decimal: the bits of a negative one give its magnitude negated.
  *out = '-';
  out += argb >> 31;
  out = WriteDecimal(out, argb >> 31 ? 0u - argb : argb);
  *out++ = '\t';
  out = WriteHex(out, argb);
  *out++ = '\t';
  *out++ = 'x';
  // The count ends the line: the bytes stored past it stay inside the room of kMostLegendText.
  if (count < 100000000u) return WriteDecimal(out, static_cast<std::uint32_t>(count));
  return std::to_chars(out, out + 20, count).ptr;
}

void AppendLegendText(std::string& out, std::uint32_t argb, std::uint64_t count) {
  char text[kMostLegendText];
  out.append(text, WriteLegendText(text, argb, count));
}

}  // namespace pictoscribe
