// The bytes of the built-in default font's TrueType file (DejaVu Sans Mono, licence in
// LICENSE-DejaVu), linked into the program at build time.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> DefaultFontData();
