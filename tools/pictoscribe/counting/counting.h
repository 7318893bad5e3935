// The counting engine's one entry: the rest of the tool includes this header and none other of
// counting/. An image is counted whole (DecodeAndCount) into a colour list, which joins the run's
// registry in place (AddCounts) and can leave it again (RemoveCounts). Which size of image takes
// which path is told in sizes.h, with every threshold; the legend formats large lists in parts
// too, on WorkerCount threads.
#pragma once

#include "pictoscribe/counting/colour_counts.h"
#include "pictoscribe/counting/colour_list.h"
#include "pictoscribe/counting/decode_alongside.h"
#include "pictoscribe/counting/parallel.h"
#include "pictoscribe/counting/sizes.h"
#include "platform/image/pixmap.h"

namespace pictoscribe {

// Decodes every row of `pix` and counts its values into `counts`, handing the rows, top first
// and each once, to `rows` on the calling thread as they decode (`count` rows of the image's
// width at a time). False when the image does not decode. An exception from `rows` ends the
// count and is thrown again here.
bool DecodeAndCount(PixmapReader& pix, const RowHandler& rows, ColourCounts& counts);

}  // namespace pictoscribe
