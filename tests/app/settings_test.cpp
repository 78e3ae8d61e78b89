// The remembered settings: the file's text read line by line with defaults for what is missing
// or wrong, written whole into a folder made on the way, and found through XDG_CONFIG_HOME.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/platform_ports.h"
#include "tests/e2e/process.h"
#include "tests/support/scripted_requester.h"

namespace {

namespace fs = std::filesystem;

TEST(Settings, TextReadsIntoTheSettingsWithDefaultsForWhatIsWrong) {
  Settings custom;
  custom.zoom = 3;
  custom.fullScreen = true;
  custom.keyboardLayout = "US";
  custom.editOctave = 0;
  custom.editStep = 4;
  custom.chooserFolder = "/home/someone/my songs";
  const struct {
    const char* name;
    std::string text;
    Settings expected;
    std::string problem;  // the start of the reason; empty: none
  } kCases[] = {
      {"written text", FormatSettings(custom), custom, ""},
      {"empty file", "", Settings(), ""},
      {"spaces, comments and a setting of a later version",
       "# mine\n\n  zoom=3 \r\nedit-step = 4\nfull-screen   =   yes\nkeyboard-layout = US\n"
       "edit-octave = 1\nchooser-folder = /home/someone/my songs\nrecent-songs = 3\n",
       custom, ""},
      {"zoom out of range", "zoom = 17\nkeyboard-layout = US\n",
       [] {
         Settings s;
         s.keyboardLayout = "US";
         return s;
       }(),
       "line 1: zoom takes 0 to 16"},
      {"not a number", "zoom = -1\n", Settings(), "line 1: zoom"},
      {"octave shown as 1 to 4", "edit-octave = 0\nedit-octave = 5\n", Settings(),
       "line 1: edit-octave takes 1 to 4"},
      {"edit step of two digits", "edit-step = 10\n", Settings(), "line 1: edit-step takes 0 to 9"},
      {"layout in lower case", "keyboard-layout = us\n", Settings(), "line 1: keyboard-layout"},
      {"full screen as a number", "full-screen = 1\n", Settings(), "line 1: full-screen"},
      {"relative chooser folder", "chooser-folder = songs\n", Settings(), "line 1: chooser"},
      {"a line without =", "zoom = 2\nzoom 3\n",
       [] {
         Settings s;
         s.zoom = 2;
         return s;
       }(),
       "line 2: not \"name = value\""},
      {"binary junk", std::string("\x01\xff\x00zz=\n=\n", 9), Settings(), "line 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string problem = "unset";
    const Settings read = ParseSettings(c.text, &problem);
    EXPECT_TRUE(read == c.expected) << FormatSettings(read);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
  }
}

TEST(Settings, SavedWholeIntoAFolderMadeOnTheWayAndLoadedBack) {
  vexa_test::TempDir home;
  const std::string path = home.Path() + "/config/vexa-tracker/settings";
  std::string warning;
  const Settings missing = LoadSettings(path, &warning);
  EXPECT_TRUE(missing == Settings());
  EXPECT_EQ(warning, "no settings in " + path + " yet; using the defaults");

  Settings settings;
  settings.zoom = 2;
  settings.keyboardLayout = "US";
  settings.chooserFolder = home.Path();
  std::string error;
  ASSERT_TRUE(SaveSettings(path, settings, &error)) << error;
  EXPECT_TRUE(LoadSettings(path, &warning) == settings);
  EXPECT_EQ(warning, "");
  // Only the file itself: no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path() + "/config/vexa-tracker"),
                          fs::directory_iterator()),
            1);

  // A broken file keeps what it could read and says where it broke, in one line.
  vexa_test::WriteFile(path, "keyboard-layout = US\nzoom = huge\n");
  const Settings broken = LoadSettings(path, &warning);
  EXPECT_EQ(broken.keyboardLayout, "US");
  EXPECT_EQ(broken.zoom, 0);
  EXPECT_EQ(warning, path + ": line 2: zoom takes 0 to 16; using the default there");
  EXPECT_EQ(warning.find('\n'), std::string::npos);

  // A folder in the way of the file: saving fails with a reason, loading warns.
  const std::string blocked = home.Path() + "/blocked";
  fs::create_directories(blocked + "/settings");
  EXPECT_FALSE(SaveSettings(blocked + "/settings", settings, &error));
  EXPECT_NE(error.find(blocked), std::string::npos) << error;
  EXPECT_TRUE(LoadSettings(blocked + "/settings", &warning) == Settings());
  EXPECT_NE(warning.find("using the defaults"), std::string::npos) << warning;
}

TEST(Settings, PathFollowsXdgConfigHomeElseHome) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::string config = savedConfig ? savedConfig : "";
  const std::string homeValue = savedHome ? savedHome : "";
  const struct {
    const char* config;  // nullptr: unset
    const char* home;
    std::string expected;
  } kCases[] = {
      {"/tmp/cfg", "/home/u", "/tmp/cfg/vexa-tracker/settings"},
      {nullptr, "/home/u", "/home/u/.config/vexa-tracker/settings"},
      {"", "/home/u", "/home/u/.config/vexa-tracker/settings"},
      {"relative/cfg", "/home/u", "/home/u/.config/vexa-tracker/settings"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : kCases) {
    if (c.config) {
      setenv("XDG_CONFIG_HOME", c.config, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    if (c.home) {
      setenv("HOME", c.home, 1);
    } else {
      unsetenv("HOME");
    }
    EXPECT_EQ(SettingsPath(), c.expected) << (c.config ? c.config : "(unset)");
  }
  if (savedConfig) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (savedHome) {
    setenv("HOME", homeValue.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace

namespace {

// The chooser opens where the last file was chosen, as long as that folder exists; a cancelled
// chooser forgets nothing.
TEST(Settings, ChooserOpensInTheFolderOfTheLastChosenFile) {
  vexa_test::TempDir home;
  const std::string songs = home.Path() + "/my songs";
  fs::create_directories(songs);
  ScriptedRequester requester;
  PlatformSongDialogs dialogs;
  const String title = u"Load";
  requester.AnswerFile(FromLatin1(songs + "/tune.dat"));
  dialogs.RequestFile(title, u"SongData:dat", false, u"data/songs/");
  EXPECT_EQ(dialogs.chooserFolder, songs);
  dialogs.RequestFile(title, u"SongData:dat", false, u"data/songs/");  // cancelled
  EXPECT_EQ(dialogs.chooserFolder, songs);
  dialogs.RequestFile(title, u"Wave:wav", true, u"data/songs/tune.wav");
  fs::remove_all(songs);
  dialogs.RequestFile(title, u"SongData:dat", false, u"data/songs/");
  ASSERT_EQ(requester.calls.size(), 4u);
  EXPECT_EQ(requester.calls[0].initialPath, u"data/songs/");
  EXPECT_EQ(requester.calls[1].initialPath, FromLatin1(songs + "/"));
  EXPECT_EQ(requester.calls[2].initialPath, FromLatin1(songs + "/tune.wav"));
  // The folder is gone: the tracker's own folder again.
  EXPECT_EQ(requester.calls[3].initialPath, u"data/songs/");
}

}  // namespace
