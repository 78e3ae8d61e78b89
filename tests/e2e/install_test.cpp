// "cmake --install" into a fresh prefix gives a program that runs from anywhere: it is started
// through the link in <prefix>/bin from another working directory, finds its data folder and
// its sound settings beside itself, and closes with status 0; the desktop entry names the
// installed program and icon.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

// The keys of the desktop entry's main group.
std::map<std::string, std::string> DesktopEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  std::string line;
  bool inEntry = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const size_t equals = line.find('=');
    if (inEntry && equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

TEST(Install, InstalledProgramRunsFromAnywhereWithItsDataAndDesktopEntry) {
  TempDir folder("vexa-install");
  // A space in the prefix: the desktop entry must quote the program's path.
  const std::string prefix = folder.Path() + "/my apps";
  ProcessOptions install;
  install.argv = {VEXA_CMAKE_COMMAND, "--install", VEXA_BINARY_DIR, "--prefix", prefix};
  const ProcessResult installed = RunProcess(install, 120);
  ASSERT_TRUE(installed.exited && installed.exitStatus == 0) << installed.out << installed.err;

  // The program, with its data folder and sound settings beside it.
  const fs::path app = fs::path(prefix) / "lib/vexa-tracker";
  struct stat info {};
  ASSERT_EQ(stat((app / "vexa-tracker").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  for (const char* name :
       {"default_font.png", "tracker_font.png", "button1.png", "ramp_64.wav", "ramp_b_64.wav",
        "ramp_c_64.wav", "saw_64.wav", "fx2b.wav", "tri_64.wav", "hnoise.wav"}) {
    EXPECT_EQ(ReadFile((app / "data" / name).string()),
              ReadFile(std::string(VEXA_SOURCE_DIR) + "/data/" + name))
        << name;
  }
  // The songs folder holds the example song and nothing else.
  EXPECT_TRUE(fs::is_directory(app / "data/songs"));
  EXPECT_EQ(std::distance(fs::directory_iterator(app / "data/songs"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFile((app / "data/songs/example.dat").string()),
            ReadFile(std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat"));
  // A manual page for each program, compressed, and the documents.
  for (const char* page : {"vexa-tracker.1.gz", "vexa-render.1.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "share/man/man1" / page)) << page;
  }
  for (const char* document : {"copyright", "README.md", "changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "share/doc/vexa-tracker" / document))
        << document;
  }
  EXPECT_EQ(ReadFile((app / "alsoft.conf").string()),
            ReadFile(std::string(VEXA_SOURCE_DIR) + "/audio/alsoft.conf"));

  // The commands in bin are links to the programs.
  const fs::path command = fs::path(prefix) / "bin/vexa-tracker";
  ASSERT_TRUE(fs::is_symlink(command));
  EXPECT_EQ(fs::canonical(command), fs::canonical(app / "vexa-tracker"));
  const fs::path renderCommand = fs::path(prefix) / "bin/vexa-render";
  ASSERT_TRUE(fs::is_symlink(renderCommand));
  EXPECT_EQ(fs::canonical(renderCommand), fs::canonical(app / "vexa-render"));

  // The installed vexa-render, started through its link from another working directory, finds
  // the waveforms beside itself and renders a saved song with notes.
  const fs::path elsewhere = fs::path(folder.Path()) / "elsewhere";
  fs::create_directories(elsewhere);
  ProcessOptions render;
  render.argv = {renderCommand.string(),
                 std::string(VEXA_SOURCE_DIR) + "/tools/fuzz/seeds/song_loader_fuzz/saved_song",
                 "out.wav"};
  render.workDir = elsewhere.string();
  const ProcessResult rendered = RunProcess(render, 120);
  ASSERT_TRUE(rendered.exited && rendered.exitStatus == 0) << rendered.out << rendered.err;
  const std::optional<std::string> wav = ReadFile((elsewhere / "out.wav").string());
  ASSERT_TRUE(wav);
  ASSERT_GT(wav->size(), 44u);
  EXPECT_EQ(wav->compare(0, 4, "RIFF"), 0);
  EXPECT_NE(wav->find_first_not_of('\0', 44), std::string::npos) << "the render is silent";

  // The desktop entry starts the installed command and shows the generated icon.
  const std::optional<std::string> entryText =
      ReadFile(prefix + "/share/applications/vexa-tracker.desktop");
  ASSERT_TRUE(entryText);
  std::map<std::string, std::string> entry = DesktopEntry(*entryText);
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Vexa Tracker");
  // The desktop hands the file to open as the program's argument.
  EXPECT_EQ(entry["Exec"], "\"" + command.string() + "\" %f");
  EXPECT_EQ(entry["MimeType"], "application/x-vexa-tracker-song;");
  EXPECT_EQ(entry["TryExec"], command.string());
  EXPECT_EQ(entry["Categories"], "AudioVideo;Audio;Music;");
  EXPECT_EQ(entry["Terminal"], "false");
  EXPECT_EQ(entry["Icon"], prefix + "/share/icons/hicolor/48x48/apps/vexa-tracker.png");
  EXPECT_EQ(ReadFile(entry["Icon"]),
            ReadFile(std::string(VEXA_SOURCE_DIR) + "/data/vexa-tracker.png"));

  // Started through the link from another working directory (the session's own folder).
  TrackerOptions options;
  options.binary = command.string();
  options.privateDataFolder = false;
  options.env = {"ALSOFT_LOGLEVEL=3"};  // OpenAL Soft reports the settings it read
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  // The tracker's font came from the installed data folder: the pattern's text is drawn.
  const Image::Pixel text{148, 144, 164};
  EXPECT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& shot) { return shot.CountColor(text) > 5000; }, 20))
      << "no text on the screen: the data folder was not found";

  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20)) << "still running after the close request";
  EXPECT_TRUE(tracker.Exited()) << "signal " << tracker.TermSignal();
  EXPECT_EQ(tracker.ExitStatus(), 0) << tracker.Stderr();
  // OpenAL Soft found the settings beside the program and mixes in the shipped update size.
  const std::string log = tracker.Stderr();
  EXPECT_NE(log.find((app / "alsoft.conf").string()), std::string::npos) << log;
  EXPECT_NE(log.find("256 update size"), std::string::npos) << log;
  EXPECT_EQ(tracker.Stdout().find("Runtime Error"), std::string::npos) << tracker.Stdout();
}

}  // namespace
}  // namespace vexa_test
