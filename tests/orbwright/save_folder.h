// Test helpers for saving maps: a fresh working folder per test and the names a save may take
// from the clock around it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

// The stamp of one second: the date of `dateSecond`, then the time of `timeSecond`, formed here
// independently of the code under test.
inline std::string StampOf(std::time_t dateSecond, std::time_t timeSecond) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm d{}, t{};
  localtime_r(&dateSecond, &d);
  localtime_r(&timeSecond, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%s-%04d-%02d-%02d-%02d", d.tm_mday, months[d.tm_mon],
                d.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// Every stamp a save running between `from` and `to` may form: its time is read first, so it
// may pair with the date of the same or a later second.
inline std::set<std::string> StampsBetween(std::time_t from, std::time_t to) {
  std::set<std::string> stamps;
  for (std::time_t t = from; t <= to; ++t) {
    for (std::time_t d = t; d <= to; ++d) stamps.insert(StampOf(d, t));
  }
  return stamps;
}

using fixtures::ReadFile;

// Runs each test in a new empty folder as the working folder, where Save writes.
class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(folder_); }
  void TearDown() override { std::filesystem::current_path(home_); }
  // The names in the working folder, hidden ones included, sorted.
  std::vector<std::string> Names() const { return fixtures::Names(folder_); }

  std::filesystem::path home_ = std::filesystem::current_path();
  fixtures::TempFolder temp_{"orbwright_save"};
  std::filesystem::path folder_ = temp_.path();
};
