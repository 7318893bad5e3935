// Text helpers: Hex, Replace, StripDir, StripAll.
#include "platform/core/text.h"

char* WriteHex(char* out, std::uint32_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = digits[(value >> shift) & 0xFu];
  return out;
}

std::string Hex(std::int32_t value) {
  std::string out(8, '0');
  WriteHex(out.data(), static_cast<std::uint32_t>(value));
  return out;
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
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
  if (sep != std::string_view::npos && sep + 1 > start) start = sep + 1;
  return std::string(path.substr(start));
}

std::string StripAll(std::string_view path) {
  std::string name = StripDir(path);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}
