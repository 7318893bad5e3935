// T2DMap::Save names its file with English month abbreviations even when the locale's language
// is another, here French (from an installed locale or one compiled for the test).
#include "orbwright/map.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "orbwright/save_folder.h"

namespace orbwright {
namespace {

// The current month as the active locale abbreviates it.
std::string LocalMonth() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, "%b", &local);
  return text;
}

class MapSaveLocaleTest : public SaveFolderTest {
 protected:
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    SaveFolderTest::TearDown();
  }

  // Makes LC_ALL a locale whose month names are not English; false when there is none.
  bool UseNonEnglishLocale() {
    const std::string english = LocalMonth();
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
      if (TryLocale(name, english)) return true;
    }
    // None installed: compile the French one where the locale sources are there.
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) return false;
    compiled_ = std::make_unique<fixtures::TempFolder>("orbwright_locales");
    const std::string command =
        "localedef -i fr_FR -f UTF-8 '" + (*compiled_ / "fr_FR.UTF-8").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] int status = std::system(command.c_str());  // warnings give status 1
    setenv("LOCPATH", compiled_->path().c_str(), 1);
    return TryLocale("fr_FR.UTF-8", english);
  }

 private:
  static bool TryLocale(const char* name, const std::string& english) {
    setenv("LC_ALL", name, 1);
    return std::setlocale(LC_ALL, "") != nullptr && LocalMonth() != english;
  }

  std::unique_ptr<fixtures::TempFolder> compiled_;
};

TEST_F(MapSaveLocaleTest, MonthIsEnglishUnderAFrenchLocale) {
  std::setlocale(LC_ALL, "C");
  if (!UseNonEnglishLocale()) GTEST_SKIP() << "no non-English locale is installed or can be made";
  const std::string localMonth = LocalMonth();

  const std::time_t before = std::time(nullptr);
  Result<std::string> saved = T2DMap::Create(64, 32)->Save();
  const std::time_t after = std::time(nullptr);

  ASSERT_TRUE(saved) << saved.error().message;
  const std::string& name = *saved;
  std::set<std::string> names;
  for (const std::string& stamp : StampsBetween(before, after)) {
    names.insert("map-" + stamp + ".txt");
  }
  EXPECT_TRUE(names.count(name)) << name << " while the locale says " << localMonth;
  EXPECT_EQ(name.find(localMonth), std::string::npos);
}

}  // namespace
}  // namespace orbwright
