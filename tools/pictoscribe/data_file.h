// The data file's parts: its name, label line, data lines of pixel codes and legend lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pictoscribe {

// The data file's name without ".bmx": the image's file name, "-" and the stamp (FileNameStamp,
// platform/datetime.h).
std::string DataFileStem(std::string_view fileName, std::string_view stamp);

// "#" and the file name without its last extension. Control characters (below 32, and 127)
// become "_", so a file name cannot start new lines in the generated source text.
std::string LabelLine(std::string_view fileName);

// "3" for opaque mid grey FF808080, "2" for opaque white FFFFFFFF, "0" for every other value.
inline char PixelCode(std::uint32_t argb) {
  return argb == 0xFF808080u ? '3' : argb == 0xFFFFFFFFu ? '2' : '0';
}

// Appends "DefData " and the codes of the row's pixels joined by ",".
void AppendDataLine(std::string& out, const std::uint32_t* row, int width);
// The same written at `out`, which has room for DataLineBytes(width) bytes; returns the end.
inline std::size_t DataLineBytes(int width) { return 8 + (width > 0 ? 2 * static_cast<std::size_t>(width) - 1 : 0); }
char* WriteDataLine(char* out, const std::uint32_t* row, int width);

// The legend line of an entry without its leading TAB: the value in signed decimal, TAB, its 8
// upper-case hexadecimal digits, TAB, "x" and the count. Written at `out`, which has room for
// kMostLegendText bytes; returns the end.
constexpr std::size_t kMostLegendText = 11 + 1 + 8 + 2 + 20;
char* WriteLegendText(char* out, std::uint32_t argb, std::uint64_t count);
// The same appended to a text.
void AppendLegendText(std::string& out, std::uint32_t argb, std::uint64_t count);

}  // namespace pictoscribe
