// The Debian package as a user gets it: "cpack -G DEB" on this build gives a package that
// depends on the libraries the programs load, puts both programs on the PATH under /usr with
// their manual pages, desktop entry (opening the file it is given), icon and the songs' MIME type
// (which recognises a song by its magic), and carries its documents (the licences in Debian's
// machine-readable form, the README, the changelog) in /usr/share/doc/vexa-tracker; lintian
// finds no error in it. The unpacked program, run where its own folder cannot
// be written (a read-only mount in a namespace of its own, as /usr is for a user), saves songs
// into the user's data folder, made on first use with the example song copied in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

ProcessResult RunTool(const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {}, double timeoutSeconds = 120) {
  ProcessOptions options;
  options.argv = argv;
  options.env = env;
  return RunProcess(options, timeoutSeconds);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Package, DebInstallsBothProgramsUnderUsrAndSongsGoToTheUsersDataFolder) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  TempDir folder("vexa-package");
  const std::string out = folder.Path() + "/out";
  const ProcessResult packed =
      RunTool({VEXA_CPACK_COMMAND, "--config", std::string(VEXA_BINARY_DIR) + "/CPackConfig.cmake",
               "-G", "DEB", "-B", out},
              {}, 300);
  ASSERT_TRUE(packed.exited && packed.exitStatus == 0) << packed.out << packed.err;
  // vexa-tracker_VERSION_ARCH.deb
  std::string deb;
  for (const fs::directory_entry& file : fs::directory_iterator(out)) {
    const std::string name = file.path().filename().string();
    if (name.rfind(std::string("vexa-tracker_") + VEXA_VERSION + "_", 0) == 0 &&
        file.path().extension() == ".deb") {
      deb = file.path().string();
    }
  }
  ASSERT_FALSE(deb.empty()) << packed.out;

  // Depends: computed from the programs' libraries.
  const ProcessResult fields = RunTool({"dpkg-deb", "-f", deb, "Package", "Depends", "Maintainer"});
  ASSERT_TRUE(fields.exited && fields.exitStatus == 0) << fields.err;
  EXPECT_TRUE(Contains(fields.out, "Package: vexa-tracker")) << fields.out;
  EXPECT_FALSE(Contains(fields.out, "localhost")) << fields.out;
  for (const char* library : {"libc6", "libglfw3", "libopenal1", "libstdc++6"}) {
    EXPECT_TRUE(Contains(fields.out, library)) << library << " not in " << fields.out;
  }

  const std::string root = folder.Path() + "/root";
  const ProcessResult unpacked = RunTool({"dpkg-deb", "-x", deb, root});
  ASSERT_TRUE(unpacked.exited && unpacked.exitStatus == 0) << unpacked.err;
  const fs::path usr = fs::path(root) / "usr";
  for (const char* name : {"vexa-tracker", "vexa-render"}) {
    EXPECT_TRUE(fs::is_symlink(usr / "bin" / name)) << name;
    EXPECT_EQ(fs::canonical(usr / "bin" / name), fs::canonical(usr / "lib/vexa-tracker" / name));
  }

  // The documents: what the package ships is the project's own text, the manual pages and the
  // changelog compressed; the changelog's latest entry is this version's.
  const fs::path doc = usr / "share/doc/vexa-tracker";
  const std::string source = VEXA_SOURCE_DIR;
  EXPECT_EQ(ReadFile((doc / "README.md").string()), ReadFile(source + "/README.md"));
  EXPECT_EQ(ReadFile((doc / "copyright").string()), ReadFile(source + "/packaging/copyright"));
  const std::map<fs::path, std::string> compressed = {
      {doc / "changelog.gz", source + "/packaging/changelog"},
      {usr / "share/man/man1/vexa-tracker.1.gz", source + "/app/vexa-tracker.1"},
      {usr / "share/man/man1/vexa-render.1.gz", source + "/render/vexa-render.1"},
  };
  for (const auto& [file, original] : compressed) {
    const ProcessResult text = RunTool({"gzip", "-d", "-c", file.string()});
    ASSERT_TRUE(text.exited && text.exitStatus == 0) << file << text.err;
    EXPECT_EQ(text.out, ReadFile(original)) << file;
  }
  const std::optional<std::string> changelog = ReadFile(source + "/packaging/changelog");
  ASSERT_TRUE(changelog);
  EXPECT_EQ(changelog->rfind(std::string("vexa-tracker (") + VEXA_VERSION + ") ", 0), 0u)
      << changelog->substr(0, changelog->find('\n'));

  // lintian, as a Debian archive would run it: no errors (warnings are allowed); its findings
  // are shown when it fails.
  const ProcessResult lintian = RunTool({"lintian", "--fail-on", "error", deb}, {}, 300);
  ASSERT_TRUE(lintian.exited) << "lintian did not finish";
  EXPECT_EQ(lintian.exitStatus, 0) << lintian.out << lintian.err;
  EXPECT_TRUE(fs::is_regular_file(usr / "share/icons/hicolor/48x48/apps/vexa-tracker.png"));
  const std::optional<std::string> entry =
      ReadFile((usr / "share/applications/vexa-tracker.desktop").string());
  ASSERT_TRUE(entry);
  EXPECT_TRUE(Contains(*entry, "\nExec=\"/usr/bin/vexa-tracker\" %f\n")) << *entry;
  EXPECT_TRUE(Contains(*entry, "\nMimeType=application/x-vexa-tracker-song;\n")) << *entry;

  // The MIME type, compiled as the system's database is, names a song by its magic, whatever
  // its name, and nothing else.
  const std::string share = folder.Path() + "/share";
  fs::create_directories(share + "/mime/packages");
  fs::copy_file(usr / "share/mime/packages/vexa-tracker.xml",
                share + "/mime/packages/vexa-tracker.xml");
  const ProcessResult compiled = RunTool({"update-mime-database", share + "/mime"});
  ASSERT_TRUE(compiled.exited && compiled.exitStatus == 0) << compiled.err;
  const std::string example = std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat";
  const std::map<std::string, bool> files = {{"tune", true}, {"tune.dat", true}, {"notes", false}};
  for (const auto& [name, isSong] : files) {
    const std::string path = folder.Path() + "/" + name;
    if (isSong) {
      fs::copy_file(example, path);
    } else {
      WriteFile(path, "QNT2 is not a song\n");
    }
    const ProcessResult type = RunTool(
        {"gio", "info", "-a", "standard::content-type", path},
        {"XDG_DATA_DIRS=" + share + ":/usr/share", "XDG_DATA_HOME=" + folder.Path() + "/none"});
    ASSERT_TRUE(type.exited && type.exitStatus == 0) << type.err;
    EXPECT_EQ(Contains(type.out, "application/x-vexa-tracker-song"), isSong) << name << type.out;
  }

  // The installed program, its folder read-only, saves a song into the user's data folder.
  const std::string dataHome = folder.Path() + "/home-data";
  TrackerOptions options;
  options.binary = "/usr/bin/unshare";
  options.privateDataFolder = false;
  options.arguments = {"--user",
                       "--map-root-user",
                       "--mount",
                       "sh",
                       "-c",
                       "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                       "exec \"$2\"",
                       "sh",
                       (usr / "lib/vexa-tracker").string(),
                       (usr / "bin/vexa-tracker").string()};
  options.env = {"XDG_DATA_HOME=" + dataHome};
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  ASSERT_TRUE(tracker.Click(100, 450));
  ASSERT_TRUE(tracker.TypeText("mytune", 150));
  ASSERT_TRUE(tracker.Keys({"Return", "F11"}));
  DialogUser dialogs;
  ASSERT_TRUE(dialogs.Confirm(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& s) { return reader.Status(s) == "File Saved..."; }, 10))
      << tracker.Stderr();
  const std::string songs = dataHome + "/vexa-tracker/songs";
  const std::optional<std::string> saved = ReadFile(songs + "/mytune");
  ASSERT_TRUE(saved) << "no song in " << songs;
  EXPECT_EQ(saved->compare(0, 4, "QNT1"), 0);
  EXPECT_EQ(ReadFile(songs + "/example.dat"), ReadFile(example));
  EXPECT_FALSE(fs::exists(usr / "lib/vexa-tracker/data/songs/mytune"));
  ASSERT_TRUE(tracker.RequestClose());
  EXPECT_TRUE(tracker.WaitForExit(20));
}

}  // namespace
}  // namespace vexa_test
