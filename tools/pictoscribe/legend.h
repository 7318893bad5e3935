// The legend of a data file: every colour of the run's registry with the image's own counts
// added, one line each, on the console and behind a TAB in the data file.
#pragma once

class TColorMap;
class TStream;

// Lists `registry` and `tally` summed, in ascending unsigned order of the values. Long legends
// are formatted in parts on several threads; the lines still go out in order.
void WriteLegend(const TColorMap& registry, const TColorMap& tally, TStream& fileout);
