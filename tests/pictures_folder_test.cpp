/*
 * Runs the pictures folder lookup against a temporary home directory, one table row at a time.
 * Each row hands over its variables through a callback instead of setting them in the process, and
 * may add a user-dirs.dirs file. The rows share one directory tree, so that file is cleared before
 * each of them.
 */
#include "platform/sdl/pictures_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

// The pictures folder from XDG_PICTURES_DIR, user-dirs.dirs or the home folder, in that order,
// each only when it is an existing directory.
TEST(PicturesFolderTest, TheDesktopsChoiceElseTheHomeFolder) {
  test::TempDir home;
  // Missing and Gone, which the table also names, are not created; that is what sends their row
  // back to the home folder.
  fs::create_directories(home.path() / "Pics");
  fs::create_directories(home.path() / "Shots");
  fs::create_directories(home.path() / "config");
  const std::string h = home.path().string();
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string user_dirs;  // written to config/user-dirs.dirs when not empty
    fs::path expected;
  };
  const Case cases[] = {
      {"from the environment", {{"HOME", h}, {"XDG_PICTURES_DIR", h + "/Shots"}}, "", h + "/Shots"},
      {"from user-dirs.dirs, $HOME expanded",
       {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/config"}},
       "# written by the "
       "desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n",
       h + "/Pics"},
      {"user-dirs.dirs with an absolute path",
       {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/config"}},
       "XDG_PICTURES_DIR=\"" + h + "/Shots\"\n",
       h + "/Shots"},
      {"a folder that does not exist: home",
       {{"HOME", h}, {"XDG_PICTURES_DIR", h + "/Missing"}, {"XDG_CONFIG_HOME", h + "/config"}},
       "XDG_PICTURES_DIR=\"$HOME/Gone\"\n",
       h},
      {"a relative folder is no folder: home", {{"HOME", h}, {"XDG_PICTURES_DIR", "Shots"}}, "", h},
      {"no home either: none", {}, "", ""},
  };
  for (const Case& c : cases) {
    // Removing a file that does not exist is no error, so rows that follow one without a file pass
    // here too.
    fs::remove(home.path() / "config/user-dirs.dirs");
    if (!c.user_dirs.empty()) home.Write("config/user-dirs.dirs", c.user_dirs);
    const auto env = [&c](std::string_view name) -> std::optional<std::string> {
      const auto found = c.env.find(std::string(name));
      // A variable the row leaves out reads as unset, not as an empty string.
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(PicturesFolder(env), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace wire
