// Replacing a file whole or not at all: what is left in the folder after each way a replacement
// ends, and the permissions the new file gets.
#include "runtime/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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

}  // namespace
