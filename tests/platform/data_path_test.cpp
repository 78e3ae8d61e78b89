// Runtime paths: resolving bare names into the data folder and mapping runtime paths to the
// folders beside the program.
#include "platform/files/data_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/files/data_folders.h"
#include "tests/e2e/process.h"
#include "tests/support/test_host.h"

namespace {

TEST(DataPath, ResolveAndMap) {
  struct Resolve {
    String path;
    String resolved;
  };
  const Resolve resolves[] = {
      {u"songs/a.dat", u"taliscor://data/songs/a.dat"},
      {u"default_font.png", u"taliscor://data/default_font.png"},
      {u"./x", u"./x"},
      {u"/x", u"/x"},
      {u"c:/x", u"c:/x"},
      {u"taliscor://data/f", u"taliscor://data/f"},
      {u"a:b/c", u"taliscor://data/a:b/c"},
      {u"x/y:/z", u"taliscor://data/x/y:/z"},
      {u"", u"taliscor://data/"},
      {u":/x", u":/x"},
  };
  for (const Resolve& c : resolves) {
    // Printing the input as UTF-8 shows which row failed.
    EXPECT_EQ(ResolveDataPath(c.path), c.resolved) << EncodeUtf8(c.path);
  }

  struct Map {
    String path;
    String mapped;
  };
  // Only the data, internal and external folders map, with their names kept case by case. A wrong
  // folder name, wrong case or a missing "//" gives the empty string, and paths without the prefix
  // come back unchanged.
  const Map maps[] = {
      {u"taliscor://data/f.txt", u"C:/T/data/f.txt"},
      {u"taliscor://internal/f", u"C:/T/internal/f"},
      {u"taliscor://external/f", u"C:/T/external/f"},
      {u"taliscor://data/songs/my song", u"C:/T/data/songs/my song"},
      {u"taliscor://other/f", u""},
      {u"taliscor://DATA/f", u""},  // prefixes are case-sensitive
      {u"taliscor:data/f", u""},
      {u"songs/a.dat", u"songs/a.dat"},  // plain paths stay relative to the working directory
      {u"/etc/x", u"/etc/x"},
  };
  for (const Map& c : maps) {
    // Data and external land beneath "C:/T"; every internal row here ends in the same path
    // whichever of the two folders it is joined to.
    EXPECT_EQ(MapRuntimePathIn(u"C:/T", u"C:/T/internal", c.path), c.mapped) << EncodeUtf8(c.path);
  }
}

TEST(DataPath, ProgramFolderIsTheFolderOfTheRunningProgram) {
  // The buffer is one longer than readlink may fill and starts zeroed, so the link text always
  // ends in a zero, which readlink does not write itself.
  char exe[PATH_MAX + 1] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, PATH_MAX), 0);
  std::string folder(exe);
  // Cutting at the last slash leaves the folder without a trailing slash, the form ProgramFolder
  // is compared in.
  folder.erase(folder.rfind('/'));
  EXPECT_EQ(EncodeUtf8(ProgramFolder()), folder);
}

TEST(DataPath, HostMapsIntoItsProgramFolderAndOpensNothingOutsideIt) {
  TestHost host(u"/opt/vexa");
  EXPECT_EQ(host.MapRuntimePath(u"taliscor://data/a"), u"/opt/vexa/data/a");
  EXPECT_EQ(host.MapRuntimePath(u"taliscor://internal/a"), u"/opt/vexa/internal/a");
  // A runtime path outside the known folders maps to nothing, so OpenFile returns null instead of
  // opening a file.
  EXPECT_EQ(host.OpenFile(u"taliscor://other/a", u"rb"), nullptr);

  vexa_test::TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/data");
  ASSERT_TRUE(vexa_test::WriteFile(dir.Path() + "/data/f.txt", "x"));
  TestHost beside(FromLatin1(dir.Path()));
  std::FILE* file = beside.OpenFile(ResolveDataPath(u"f.txt"), u"rb");
  EXPECT_NE(file, nullptr);
  if (file) std::fclose(file);
  EXPECT_EQ(beside.OpenFile(ResolveDataPath(u"missing.txt"), u"rb"), nullptr);
}

}  // namespace

namespace {

// A program whose songs folder it can write keeps songs there; otherwise they go to the user's
// data folder.
TEST(DataPath, SongsStayBesideAWritableProgramElseGoToTheUsersDataFolder) {
  // A writable program folder wins, with songs in data/songs beneath it. Otherwise an absolute
  // dataHome gets vexa-tracker/songs. An empty or relative dataHome falls back to
  // home/.local/share, and with neither set there is no folder.
  const struct {
    bool writable;
    String dataHome, home, expected;
  } kCases[] = {
      {true, u"/d", u"/h", u"/app/data/songs"},
      {false, u"/d", u"/h", u"/d/vexa-tracker/songs"},
      {false, u"", u"/h", u"/h/.local/share/vexa-tracker/songs"},
      {false, u"relative", u"/h", u"/h/.local/share/vexa-tracker/songs"},
      {false, u"", u"", u""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ChooseSongsFolder(u"/app", c.writable, c.dataHome, c.home), c.expected)
        << EncodeUtf8(c.expected);
  }
}

TEST(DataPath, UsersSongsFolderIsMadeOnFirstUse) {
  vexa_test::TempDir home;
  // The variable's earlier value is kept so the end of the test can put it back for the tests that
  // follow.
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_DATA_HOME", (home.Path() + "/share").c_str(), 1);
  // A program folder that does not exist cannot be written.
  const DataFolders folders(home.Path() + "/no-program", FromLatin1(home.Path() + "/no-program"));
  const String folder = folders.Songs();
  EXPECT_FALSE(folders.SongsBesideProgram());
  EXPECT_EQ(EncodeUtf8(folders.UserSongsPath(u"taliscor://data/songs/a.dat")),
            home.Path() + "/share/vexa-tracker/songs/a.dat");
  // Only paths inside the data folder's songs folder have a place in the user's songs folder; any
  // other gives the empty string.
  EXPECT_EQ(folders.UserSongsPath(u"taliscor://data/a.dat"), u"");
  EXPECT_EQ(EncodeUtf8(folder), home.Path() + "/share/vexa-tracker/songs");
  EXPECT_TRUE(std::filesystem::is_directory(EncodeUtf8(folder)));
  // Restore or remove XDG_DATA_HOME to match how it was before the test.
  if (saved) {
    setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
