// The remembered settings: the file's text read line by line with defaults for what is missing
// or wrong, written whole into a folder made on the way, and found through XDG_CONFIG_HOME.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/platform_ports.h"
#include "tests/e2e/process.h"
#include "tests/support/in_child.h"
#include "tests/support/scripted_requester.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_fixture.h"

namespace {

namespace fs = std::filesystem;

Settings WithOctave(int octave) {
  Settings settings;
  settings.editOctave = octave;
  return settings;
}

TEST(Settings, TextReadsIntoTheSettingsWithDefaultsForWhatIsWrong) {
  Settings custom;
  custom.zoom = 3;
  custom.fullScreen = true;
  custom.keyboardLayout = "US";
  custom.editOctave = 0;
  custom.editStep = 4;
  custom.follow = false;
  custom.chooserFolder = "/home/someone/my songs";
  custom.audioPeriod = 4096;
  const auto withPeriod = [](int frames) {
    Settings s;
    s.audioPeriod = frames;
    return s;
  };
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
       "octave = 0\nfollow = off\nchooser-folder = /home/someone/my songs\nrecent-songs = 3\n"
       "audio-period = 4096\n",
       custom, ""},
      {"the mixer's shortest and longest update", "audio-period = 64\n", withPeriod(64), ""},
      {"audio period below its range", "audio-period = 63\n", Settings(),
       "line 1: audio-period takes 64 to 4096 sample frames"},
      {"audio period above its range", "audio-period = 128\naudio-period = 4097\n", withPeriod(128),
       "line 2: audio-period takes 64 to 4096"},
      {"audio period in milliseconds", "audio-period = 5ms\n", Settings(), "line 1: audio-period"},
      {"audio period of five digits", "audio-period = 00256\n", Settings(), "line 1: audio-period"},
      {"zoom out of range", "zoom = 17\nkeyboard-layout = US\n",
       [] {
         Settings s;
         s.keyboardLayout = "US";
         return s;
       }(),
       "line 1: zoom takes 0 to 16"},
      {"not a number", "zoom = -1\n", Settings(), "line 1: zoom"},
      {"octave as the screen shows it", "octave = 4\noctave = 03\n", WithOctave(3),
       "line 1: octave takes 0 to 3"},
      {"an earlier version's octave, counted from 1", "edit-octave = 1\n", WithOctave(0), ""},
      {"the earlier form beside the current one", "octave = 1\nedit-octave = 4\n", WithOctave(1),
       ""},
      {"an earlier version's octave out of range", "edit-octave = 0\nedit-octave = 5\n", Settings(),
       "line 1: edit-octave takes 1 to 4"},
      {"edit step of two digits", "edit-step = 10\n", Settings(), "line 1: edit-step takes 0 to 9"},
      {"follow as yes", "follow = yes\n", Settings(), "line 1: follow takes on or off"},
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
    bool olderForm = true;
    const Settings read = ParseSettings(c.text, &problem, &olderForm);
    // Only an "edit-octave" without an "octave" asks for the file to be rewritten.
    EXPECT_EQ(olderForm, c.text.find("edit-octave = 1") != std::string::npos);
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
  SettingsFile missing = LoadSettings(path);
  EXPECT_TRUE(missing.settings == Settings());
  EXPECT_EQ(missing.state, SettingsFileState::kMissing);
  EXPECT_EQ(missing.warning, "no settings in " + path + " yet; using the defaults");

  Settings settings;
  settings.zoom = 2;
  settings.keyboardLayout = "US";
  settings.editOctave = 1;
  settings.chooserFolder = home.Path();
  std::string error;
  ASSERT_TRUE(SaveSettings(path, settings, &error)) << error;
  SettingsFile read = LoadSettings(path);
  EXPECT_TRUE(read.settings == settings);
  EXPECT_EQ(read.state, SettingsFileState::kRead);
  EXPECT_EQ(read.warning, "");
  // The octave is written as OCT shows it.
  EXPECT_NE(vexa_test::ReadFile(path).value_or("").find("\noctave = 1\n"), std::string::npos);
  // Only the file itself: no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path() + "/config/vexa-tracker"),
                          fs::directory_iterator()),
            1);

  // An earlier version's file reads as before and asks to be rewritten.
  vexa_test::WriteFile(path, "keyboard-layout = US\nedit-octave = 2\n");
  read = LoadSettings(path);
  EXPECT_EQ(read.state, SettingsFileState::kOlderForm);
  EXPECT_EQ(read.settings.editOctave, 1);
  EXPECT_EQ(read.warning, "");

  // A broken file keeps what it could read and says where it broke, in one line; it is not
  // rewritten before a setting changes, whatever its form.
  vexa_test::WriteFile(path, "keyboard-layout = US\nzoom = huge\nedit-octave = 2\n");
  read = LoadSettings(path);
  EXPECT_EQ(read.settings.keyboardLayout, "US");
  EXPECT_EQ(read.settings.zoom, 0);
  EXPECT_EQ(read.settings.editOctave, 1);
  EXPECT_EQ(read.state, SettingsFileState::kRead);
  EXPECT_EQ(read.warning, path + ": line 2: zoom takes 0 to 16; using the default there");
}

// What can stand where the settings file should be: each gives the defaults at once and a
// one-line reason, without reading more than a settings file's size; what is not a readable
// file is reported as such (the program then leaves it as it is). Writing fails with a reason
// where the folder cannot take the file.
TEST(Settings, HostileFilesGiveTheDefaultsAtOnceAndStayAsTheyAre) {
  vexa_test::TempDir home;
  const std::string folder = home.Path() + "/vexa-tracker";
  const std::string path = folder + "/settings";
  const struct {
    const char* name;
    std::function<void()> make;  // puts the hostile thing at path
    SettingsFileState state;
    std::string warning;  // a part of the one-line reason
  } kCases[] = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, SettingsFileState::kUnreadable,
       path + " is not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); },
       SettingsFileState::kUnreadable, path + " is not a regular file"},
      {"folder", [&] { fs::create_directory(path); }, SettingsFileState::kUnreadable,
       path + " is not a regular file"},
      {"200 MB file",
       [&] {
         vexa_test::WriteFile(path, "zoom = 2\n");
         fs::resize_file(path, 200u << 20);
       },
       SettingsFileState::kUnreadable, path + " is larger than a settings file (64 KiB)"},
      {"binary file", [&] { vexa_test::WriteFile(path, std::string("\0\x01\xff\xfe", 4) + "\n"); },
       SettingsFileState::kRead, path + ": line 1: not \"name = value\""},
      {"link that loops", [&] { fs::create_symlink("settings", path); },
       SettingsFileState::kUnreadable, "cannot read " + path + " (Too many levels"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make();
    const fs::file_status before = fs::symlink_status(path);
    const SettingsFile read = LoadSettings(path);
    EXPECT_TRUE(read.settings == Settings());
    EXPECT_EQ(read.state, c.state);
    EXPECT_NE(read.warning.find(c.warning), std::string::npos) << read.warning;
    EXPECT_EQ(read.warning.find('\n'), std::string::npos);
    if (c.state == SettingsFileState::kUnreadable) {
      EXPECT_NE(read.warning.find("kept for this run only, and leaving it as it is"),
                std::string::npos)
          << read.warning;
    }
    EXPECT_EQ(fs::symlink_status(path).type(), before.type());
  }

  // What only a user without the right to read every file meets: a file that may not be read,
  // a folder that may not be written.
  fs::remove_all(folder);
  fs::create_directories(folder);
  vexa_test::WriteFile(path, "zoom = 2\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  std::string report = vexa_test::InChild([&]() -> std::string {
    if (!vexa_test::DropFilePrivileges()) return "skip: cannot drop the file privileges";
    const SettingsFile read = LoadSettings(path);
    return std::string(read.settings == Settings() ? "defaults" : "not the defaults") + "; " +
           read.warning;
  });
  if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "defaults; cannot read " + path +
                        " (Permission denied); using the defaults, kept for this run only, "
                        "and leaving it as it is");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  report = vexa_test::InChild([&]() -> std::string {
    if (!vexa_test::DropFilePrivileges()) return "cannot drop the file privileges";
    std::string error;
    return SaveSettings(path, Settings(), &error) ? "saved" : error;
  });
  EXPECT_EQ(report, "cannot write " + path + ": Permission denied");
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(vexa_test::ReadFile(path), "zoom = 2\n");
}

// Where the file cannot be written: a file in the way of the folder or of the file, a full
// folder. Saving fails with the reason and leaves nothing behind.
TEST(Settings, SavingWhereTheFileCannotGoFailsWithAReason) {
  vexa_test::TempDir home;
  Settings settings;
  settings.keyboardLayout = "US";
  std::string error;

  vexa_test::WriteFile(home.Path() + "/not-a-folder", "mine\n");
  EXPECT_FALSE(SaveSettings(home.Path() + "/not-a-folder/settings", settings, &error));
  EXPECT_EQ(error,
            "cannot make the folder of " + home.Path() + "/not-a-folder/settings: Not a directory");
  EXPECT_EQ(vexa_test::ReadFile(home.Path() + "/not-a-folder"), "mine\n");

  const std::string blocked = home.Path() + "/blocked";
  fs::create_directories(blocked + "/settings");
  EXPECT_FALSE(SaveSettings(blocked + "/settings", settings, &error));
  EXPECT_NE(error.find(blocked), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(blocked + "/settings"));

  // A full folder: a small file system of the child's own, filled up.
  const std::string full = home.Path() + "/full";
  fs::create_directories(full);
  const std::string report = vexa_test::InChild([&]() -> std::string {
    const std::string own = vexa_test::OwnMountNamespace();
    if (!own.empty()) return own;
    if (mount("vexa-full", full.c_str(), "tmpfs", 0, "size=16k") != 0) {
      return std::string("skip: cannot mount a tmpfs (") + std::strerror(errno) + ")";
    }
    vexa_test::WriteFile(full + "/settings", "zoom = 2\n");
    std::FILE* filler = std::fopen((full + "/filler").c_str(), "wb");
    const std::vector<char> block(1024, 'f');
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
    std::string why;
    const bool saved = SaveSettings(full + "/settings", settings, &why);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(full)) entries += entry.exists();
    return std::string(saved ? "saved" : why) + "; " +
           vexa_test::ReadFile(full + "/settings").value_or("(gone)") + "; " +
           std::to_string(entries) + " files";
  });
  if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report,
            "cannot write " + full + "/settings: No space left on device; zoom = 2\n; 2 files");
}

// The program's side: a folder that keeps refusing the file is said once on standard error, not
// at every change.
TEST(Settings, AWriteThatKeepsFailingIsSaidOnce) {
  TempFolder folder;
  folder.MakeFolder("data/songs");
  folder.LinkDataFiles({"tracker_font.png"});
  TrackerStart start;
  start.settingsPath = folder.Path() + "/not-a-folder/settings";
  TrackerFixture t(folder.PathText(), {}, std::string(), nullptr, std::move(start));
  // The start wrote the first settings; then the user's own file takes the folder's place.
  std::filesystem::remove_all(folder.Path() + "/not-a-folder");
  vexa_test::WriteFile(folder.Path() + "/not-a-folder", "mine\n");
  testing::internal::CaptureStderr();
  for (int step = 3; step < 6; ++step) {
    t.engine->editor.editStep = step;
    t.app->OnUpdate();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vexa-tracker: settings not kept: cannot make the folder of " + folder.Path() +
                "/not-a-folder/settings: Not a directory\n");
  EXPECT_EQ(vexa_test::ReadFile(folder.Path() + "/not-a-folder"), "mine\n");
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
  TestHost host;
  ScriptedRequester requester;
  PlatformSongDialogs dialogs(&requester, host);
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
