// The legend: one line for every entry of a colour list, behind a TAB in the data file and as it
// is on the console.
#pragma once

#include "pictoscribe/colour_counts.h"

class TStream;

// Writes TAB and the legend line of every entry, in the list's order, to the data file.
void WriteLegend(const ColourCounts& counts, TStream& fileout);

// Prints the legend line of every entry, in the list's order.
void PrintLegend(const ColourCounts& counts);
