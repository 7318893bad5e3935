// Decoding a large image on a thread of its own while the calling thread handles its rows, so
// that writing and counting overlap with decoding. Only a small ring of blocks of rows is held.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/image/pixmap.h"

namespace pictoscribe {

// Called with `count` consecutive rows (count * width pixels), top first, every row once.
using RowHandler = std::function<void(const std::uint32_t* rows, int count)>;

// Decodes every row of `reader` in blocks of `block_rows` rows and hands each block to `handle`
// on the calling thread, in order. False when decoding failed, or ran short of memory; the rows
// before that have been handed over. An exception from `handle` stops decoding and is thrown
// again here. Where no thread can be started, decoding takes turns with `handle` instead.
bool DecodeAlongside(PixmapReader& reader, int block_rows, const RowHandler& handle);

}  // namespace pictoscribe
