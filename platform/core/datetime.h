// The local date and time as text, and the stamp of file names made from them. Month names are
// English whatever the locale.
#pragma once

#include <string>
#include <string_view>

// The local date as "DD Mon YYYY", for example "05 Jun 2016".
std::string CurrentDate();

// The local time as "HH:MM:SS" on a 24-hour clock, for example "09:03:07".
std::string CurrentTime();

// The stamp that both programs put into the names of the files they write, for example
// "05-Jun-2016-09-03-07": the date as CurrentDate gives it, "-", the time as CurrentTime gives it,
// with every ':' and ' ' turned into '-'.
std::string FileNameStamp(std::string_view date, std::string_view time);

// The stamp of the local clock: the time is read first, then the date, each from its own reading.
std::string FileNameStamp();
