// The local date and time as text. Month names are English whatever the locale.
#pragma once

#include <string>

// The local date as "DD Mon YYYY", for example "05 Jun 2016".
std::string CurrentDate();

// The local time as "HH:MM:SS" on a 24-hour clock, for example "09:03:07".
std::string CurrentTime();
