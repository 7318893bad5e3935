// Decoding an image on a second thread while the calling thread handles its rows, so counting
// and writing overlap with decoding. Only a few blocks of rows are held at a time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/pixmap.h"

// Called on the caller's thread with `count` consecutive rows (count * width pixels), top first.
using RowHandler = std::function<void(const std::uint32_t* rows, int count)>;

// Decodes every row of `reader` and hands them over in order. False when decoding failed (the
// reason is in reader.Error()); rows handed over before that stay handed over.
bool DecodeInBlocks(PixmapReader& reader, const RowHandler& handle);
