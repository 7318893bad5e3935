// Forming the data file's name and lines. Number formatting is done by hand: a legend can hold
// millions of lines.
#include "pictoscribe/data_file.h"

#include <charconv>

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

char* WriteLegendText(char* out, std::uint32_t argb, std::uint64_t count) {
  out = std::to_chars(out, out + 11, static_cast<std::int32_t>(argb)).ptr;
  *out++ = '\t';
  out = WriteHex(out, argb);
  *out++ = '\t';
  *out++ = 'x';
  return std::to_chars(out, out + 20, count).ptr;
}

void AppendLegendText(std::string& out, std::uint32_t argb, std::uint64_t count) {
  char text[kMostLegendText];
  out.append(text, WriteLegendText(text, argb, count));
}

}  // namespace pictoscribe
