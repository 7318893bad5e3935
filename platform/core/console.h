// Console text for the command-line program: lines out with CR LF, one line in.
// Every call writes at once: callers that print many lines hand them over in large blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes the text and CR LF to standard output. Write errors (a closed pipe) are ignored.
void Print(std::string_view text = {});

// Writes text that already holds whole lines, each ended by CR LF, as Print would write them.
void PrintLines(std::string_view lines);

// The most of one input line that Input keeps; the rest of a longer line is read and dropped.
inline constexpr std::size_t kInputLineKept = 1 << 16;

// Writes the prompt without a line end, flushes, and reads one line of standard input up to the
// line feed, which is dropped. Returns what was read, also when input has ended or is closed.
// Input is read in blocks: from a file, what follows the line is left to be read next; from a
// pipe, what came in the same block as the line feed is dropped with it.
std::string Input(std::string_view prompt);
