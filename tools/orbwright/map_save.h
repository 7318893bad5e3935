// The name of a saved map: "map-" and a date-time stamp such as 05-Jun-2016-09-03-07.
#pragma once

#include <string>
#include <string_view>

namespace orbwright {

// The stamp from CurrentDate's "05 Jun 2016" and CurrentTime's "09:03:07": date, "-", time,
// then every ":" and every " " turned into "-".
std::string MapFileStamp(std::string_view date, std::string_view time);

}  // namespace orbwright
