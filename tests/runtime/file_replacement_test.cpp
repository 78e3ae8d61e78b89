// Replacing a file whole or not at all: what is left in the folder after each way a replacement
// ends, and the permissions the new file gets.
#include "runtime/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(FileReplacement, EndsWithTheWholeNewFileOrTheOldOneAndNothingElse) {
  struct Case {
    const char* name;
    bool commit;
    const char* expected;
  };
  const Case cases[] = {{"committed", true, "new content"},
                        {"dropped without commit", false, "old content"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string target = folder.Path() + "/song.dat";
    Put(target, "old content");
    {
      FileReplacement file;
      ASSERT_TRUE(file.Open(target));
      ASSERT_NE(file.File(), nullptr);
      std::fputs("new content", file.File());
      // Until it is committed the target keeps its content; the new one sits in a hidden file.
      EXPECT_EQ(Content(target), "old content");
      EXPECT_EQ(Entries(folder.Path()).size(), 2u);
      if (c.commit) {
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(file.File(), nullptr);
      }
    }
    EXPECT_EQ(Content(target), c.expected);
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string>({"song.dat"}));
  }
}

TEST(FileReplacement, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  TempFolder folder;
  // A folder with an entry in it cannot be replaced by a file.
  const std::string target = folder.Path() + "/taken";
  fs::create_directories(target + "/inside");
  FileReplacement file;
  ASSERT_TRUE(file.Open(target));
  std::fputs("x", file.File());
  EXPECT_FALSE(file.Commit());
  EXPECT_NE(file.Error(), 0);
  EXPECT_TRUE(fs::is_directory(target + "/inside"));
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>({"taken"}));
}

TEST(FileReplacement, AFolderThatIsNotThereFailsAtOnce) {
  TempFolder folder;
  FileReplacement file;
  EXPECT_FALSE(file.Open(folder.Path() + "/missing/song.dat"));
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_EQ(file.File(), nullptr);
  EXPECT_FALSE(file.Commit());
}

TEST(FileReplacement, KeepsThePermissionsOfTheReplacedFileAndGivesNewOnesTheUmasks) {
  TempFolder folder;
  const std::string existing = folder.Path() + "/shared.dat";
  Put(existing, "old");
  ASSERT_EQ(chmod(existing.c_str(), 0600), 0);
  const std::string fresh = folder.Path() + "/fresh.dat";
  const mode_t mask = umask(022);
  for (const std::string& target : {existing, fresh}) {
    FileReplacement file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Commit());
  }
  umask(mask);
  EXPECT_EQ(ModeOf(existing), 0600u);
  EXPECT_EQ(ModeOf(fresh), 0644u);  // 0666 under the umask 022
}

// A target that is a symbolic link stays one: the file at the end of the links gets the new
// content, and the temporary file lives (and is gone again) in that file's folder.
TEST(FileReplacement, WritesThroughSymbolicLinks) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name in "songs", its target
    std::string reached;  // the file that gets the content, under the folder
  };
  const Case cases[] = {
      {"relative link to another folder", {{"song.dat", "../real/song.dat"}}, "real/song.dat"},
      {"absolute link", {{"song.dat", "@/real/song.dat"}}, "real/song.dat"},
      {"a chain of two links",
       {{"song.dat", "middle.dat"}, {"middle.dat", "../real/song.dat"}},
       "real/song.dat"},
      {"a link to a file not there yet", {{"song.dat", "../real/new.dat"}}, "real/new.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    fs::create_directories(folder.Path() + "/songs");
    fs::create_directories(folder.Path() + "/real");
    Put(folder.Path() + "/real/song.dat", "old content");
    for (const auto& [name, to] : c.links) {
      const std::string target = to[0] == '@' ? folder.Path() + to.substr(1) : to;
      fs::create_symlink(target, folder.Path() + "/songs/" + name);
    }
    const std::set<std::string> songs = Entries(folder.Path() + "/songs");
    FileReplacement file;
    ASSERT_TRUE(file.Open(folder.Path() + "/songs/song.dat"));
    std::fputs("new content", file.File());
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Content(folder.Path() + "/" + c.reached), "new content");
    EXPECT_TRUE(fs::is_symlink(folder.Path() + "/songs/song.dat"));
    EXPECT_EQ(Entries(folder.Path() + "/songs"), songs);
    const std::string reachedName = fs::path(c.reached).filename().string();
    std::set<std::string> real = {"song.dat", reachedName};
    EXPECT_EQ(Entries(folder.Path() + "/real"), real);
  }
}

// Temporary files a killed replacement left behind are removed by the next replacement of the
// same file once they are unlocked and older than a moment; a live replacement's file (locked),
// other files' temporaries and names that only look alike stay.
TEST(FileReplacement, RemovesTheStaleTemporaryFilesOfItsTarget) {
  TempFolder folder;
  const std::string dir = folder.Path();
  // ".saving" was the fixed ending of earlier versions' temporary files: six letters too.
  const std::vector<std::string> stale = {".song.dat.a1B2c3", ".song.dat.ZZZZZZ",
                                          ".song.dat.saving"};
  const std::vector<std::string> kept = {".other.dat.a1B2c3", ".song.dat.a1B2c", "song.dat.a1B2c3",
                                         ".song.dat.live00", ".song.dat.fresh0"};
  for (const std::string& name : stale) Put(dir + "/" + name, "left by a kill");
  for (const std::string& name : kept) Put(dir + "/" + name, "keep");
  // Everything a minute old except the fresh one, which another copy may just have made.
  const timespec old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  for (const std::string& name : stale) utimensat(AT_FDCWD, (dir + "/" + name).c_str(), old, 0);
  for (const std::string& name : kept) {
    if (name != ".song.dat.fresh0") utimensat(AT_FDCWD, (dir + "/" + name).c_str(), old, 0);
  }
  // Another copy of the program is writing this one.
  const int live = open((dir + "/.song.dat.live00").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  FileReplacement file;
  ASSERT_TRUE(file.Open(dir + "/song.dat"));
  std::fputs("song", file.File());
  ASSERT_TRUE(file.Commit());
  close(live);

  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("song.dat");
  EXPECT_EQ(Entries(dir), expected);
}

// A file name near the file system's limit can be replaced: the temporary name is cut to fit.
// One past the limit fails and leaves nothing.
TEST(FileReplacement, NamesUpToTheFileNameLimit) {
  struct Case {
    std::string name;
    bool fits;
  };
  const std::string umlauts = [] {
    std::string text;
    for (int i = 0; i < 127; ++i) text += "\xC3\xBC";  // 254 bytes
    return text;
  }();
  const Case cases[] = {
      {std::string(255, 'a'), true}, {umlauts + "x", true}, {std::string(256, 'a'), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    TempFolder folder;
    FileReplacement file;
    const bool written = file.Open(folder.Path() + "/" + c.name) &&
                         std::fputs("x", file.File()) >= 0 && file.Commit();
    EXPECT_EQ(written, c.fits);
    const std::set<std::string> expected =
        c.fits ? std::set<std::string>{c.name} : std::set<std::string>{};
    EXPECT_EQ(Entries(folder.Path()), expected);
  }
}

}  // namespace
