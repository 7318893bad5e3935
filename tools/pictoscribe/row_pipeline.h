// Decoding an image on a thread of its own while other threads handle its rows, so counting and
// writing overlap with decoding. Only a few blocks of rows are held at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pixmap.h"

// Called with `count` consecutive rows (count * width pixels), top first, every row once.
using RowHandler = std::function<void(const std::uint32_t* rows, int count)>;

// Decodes every row of `reader` and hands each block of rows to every handler, in order: the
// first handler runs on the calling thread, each other one on a thread of its own. False when
// decoding failed (the reason is in reader.Error()); rows handed over before that stay handed
// over. An exception from a handler stops everything and is thrown again here.
bool DecodeInBlocks(PixmapReader& reader, const std::vector<RowHandler>& handlers);
