// Text helpers shared by both programs: hexadecimal form, substring replacement, path components.
// Texts are byte strings; file names on Linux are bytes, so nothing here decodes or re-encodes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 8 upper-case hexadecimal digits of all 32 bits, most significant first, leading zeros kept.
std::string Hex(std::int32_t value);
// The same 8 digits written at `out`, for callers that format many values without allocating;
// returns the position after them.
char* WriteHex(char* out, std::uint32_t value);

// Every occurrence of `find`, searched left to right without overlap, replaced by `with`.
std::string Replace(std::string_view text, std::string_view find, std::string_view with);

// The text after the last path separator: "/", "\" or the colon of a drive prefix ("E:").
std::string StripDir(std::string_view path);

// StripDir, then without the last "." and what follows it.
std::string StripAll(std::string_view path);
