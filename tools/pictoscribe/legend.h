// The legend: one line for every entry of a colour list, behind a TAB in the data file and as it
// is on the console. Between two images of a run most lines stay as they were, so the last
// legend can be kept as text and brought up to date by its changed lines alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pictoscribe/counting/counting.h"

class TStream;

namespace pictoscribe {

// Writes TAB and the legend line of every entry, in the list's order, to the data file,
// formatting the lines as they go.
void WriteLegend(const ColourCounts& counts, TStream& fileout);

// Prints the legend line of every entry, in the list's order, formatting them as they go.
void PrintLegend(const ColourCounts& counts);

// A legend kept as text, in both forms: the data file's lines and the console's. Its buffers are
// kept from image to image and grow by half again when they must, so an update touches no fresh
// memory but what the legend grew by.
class LegendText {
 public:
  // Whether the text is the legend of the list it was last built or updated for.
  bool Held() const { return held_; }
  // Forgets the text (it no longer matches the list), keeping the buffers.
  void Drop() { held_ = false; }
  // Gives the buffers back too.
  void Release();

  // Formats the whole legend of `counts`. std::bad_alloc leaves nothing held.
  void Build(const ColourCounts& counts);
  // The text held the legend of a list to which `image` has since been added (AddCounts), giving
  // `counts`: reformats the lines of the image's values alone, and moves the others up to make
  // room. std::bad_alloc leaves nothing held.
  void Update(const ColourCounts& counts, const ColourCounts& image);

  std::string_view FileLines() const { return {file_.data(), file_.size()}; }
  std::string_view ConsoleLines() const { return {console_.data(), console_.size()}; }

 private:
  void Resize(std::size_t lines, std::size_t console_bytes, std::size_t file_bytes);

  // The buffers keep their room from image to image; what they grow by is left uninitialised.
  bool held_ = false;
  BulkVector<char> console_;          // "LINE\r\n" for every entry
  BulkVector<char> file_;             // "\tLINE\r\n" for every entry: line i starts at starts_[i] + i
  BulkVector<std::uint64_t> starts_;  // where each line starts in console_, and its end last
  // An update's changed lines: where each goes among the entries, and its console text.
  struct Change {
    std::size_t at;           // its index in the list
    std::uint64_t old_start;  // in console_ before the update
    std::uint64_t old_length; // 0 for a new value
    std::size_t text_end;     // its line ends here in changed_text_
  };
  std::vector<Change> changes_;
  BulkVector<char> changed_text_;
};

}  // namespace pictoscribe
