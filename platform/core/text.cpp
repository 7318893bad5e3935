// Text helpers: Hex, Replace, StripDir, StripAll.
#include "platform/core/text.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// The two hexadecimal digits of every byte: a legend writes millions of values a second.
constexpr std::array<char, 512> kHexPairs = [] {
  // Byte b's two digits sit at 2*b: for 0xA7, pairs[334] is 'A' and pairs[335] is '7'.
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    pairs[2 * byte] = digits[byte >> 4];
    pairs[2 * byte + 1] = digits[byte & 0xFu];
  }
  return pairs;
}();

}  // namespace

char* WriteHex(char* out, std::uint32_t value) {
  // Shifts 24, 16, 8 and 0 take the bytes from the highest down. 0x0012ABFF writes "00", "12",
  // "AB", "FF", and the return is out+8.
  for (int shift = 24; shift >= 0; shift -= 8, out += 2) {
    std::memcpy(out, &kHexPairs[2 * ((value >> shift) & 0xFFu)], 2);
  }
  return out;
}

std::string Hex(std::int32_t value) {
  std::string out(8, '0');
  // A negative value is written as its two's complement bits: -1 gives "FFFFFFFF".
  WriteHex(out.data(), static_cast<std::uint32_t>(value));
  return out;
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
  // An empty `find` would match at every position without advancing `from`, so the loop would
  // never end.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // The search resumes after each match, so matches never overlap: Replace("aaa", "aa", "b") gives
  // "ba".
  for (std::size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string StripDir(std::string_view path) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    start = 2;
  }
  std::size_t sep = path.find_last_of("/\\");
  // A separator after a drive prefix wins: "E:\dir\f" gives "f", and "E:f" gives "f".
  if (sep != std::string_view::npos && sep + 1 > start) start = sep + 1;
  return std::string(path.substr(start));
}

std::string StripAll(std::string_view path) {
  std::string name = StripDir(path);
  std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives "".
  if (dot != std::string::npos) name.erase(dot);
  return name;
}
