// The parts of the desktop requester that need no dialog: the filter, the start folder, the
// command lines of zenity and kdialog, the text conversions and the child process runner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "platform/dialogs/dialog_commands.h"
#include "platform/dialogs/file_filter.h"
#include "platform/dialogs/initial_path.h"
#include "platform/dialogs/utf8_text.h"
#include "platform/process/child_process.h"

namespace {

using Strings = std::vector<std::string>;

// Converts a String to the UTF-8 bytes a dialog program would get as an argument, so the
// comparisons and the failure messages below show readable text.
std::string Utf8(const String& text) {
  return ToUtf8Argument(text);
}

// Renders parsed entries as "[description:ext,ext,]", one bracket per entry; an entry with no
// extensions shows as "[description:]" and an empty list as "". For example u"Text:txt,doc"
// becomes "[Text:txt,doc,]".
std::string Describe(const std::vector<FileFilterEntry>& entries) {
  std::string text;
  for (const FileFilterEntry& entry : entries) {
    text += "[" + Utf8(entry.description) + ":";
    for (const String& extension : entry.extensions) text += Utf8(extension) + ",";
    text += "]";
  }
  return text;
}

// The expectations fix the parsing rules: ";" separates entries and "," separates extensions.
// Spaces around each piece are trimmed, and empty entries or extensions are dropped, so
// "Text:txt,,doc," still yields only txt and doc.
TEST(FileFilter, SplitsEntriesDescriptionsAndExtensions) {
  const std::vector<std::pair<String, std::string>> cases = {
      {u"SongData:dat", "[SongData:dat,]"},
      {u"Text:txt,doc", "[Text:txt,doc,]"},
      {u"SongData:dat;Text:txt,doc", "[SongData:dat,][Text:txt,doc,]"},
      {u" Text : txt , doc ", "[Text:txt,doc,]"},
      {u"Text:txt,,doc,", "[Text:txt,doc,]"},
      {u"SongData:dat;;", "[SongData:dat,]"},
      // Without ":" or without extensions an entry offers all files.
      {u"Everything", "[Everything:]"},
      {u"Nothing:", "[Nothing:]"},
      {u":dat", "[:dat,]"},
      {u"", ""},
      // Only the first ":" ends the description.
      {u"Odd:a:b", "[Odd:a:b,]"},
  };
  for (const auto& [filter, expected] : cases) {
    // The raw filter is streamed into the failure message so a failing row names its input.
    EXPECT_EQ(Describe(ParseFileFilter(filter)), expected) << Utf8(filter);
  }
}

// The folder is everything before the last "/" and the name is everything after it. A trailing
// slash gives an empty name, a path without a slash gives an empty folder, and a leading slash
// keeps "/" as the folder.
TEST(InitialPath, SplitsAtTheLastSlash) {
  struct Case {
    String path;
    String folder;
    String fileName;
  };
  const std::vector<Case> cases = {
      {u"data/songs/", u"data/songs", u""}, {u"data/songs/tune.dat", u"data/songs", u"tune.dat"},
      {u"tune.dat", u"", u"tune.dat"},      {u"", u"", u""},
      {u"/tune.dat", u"/", u"tune.dat"},    {u"/home/user/songs/", u"/home/user/songs", u""},
  };
  for (const Case& c : cases) {
    const std::optional<InitialPath> split = SplitInitialPath(c.path);
    ASSERT_TRUE(split.has_value()) << Utf8(c.path);
    EXPECT_EQ(split->folder, c.folder) << Utf8(c.path);
    EXPECT_EQ(split->fileName, c.fileName) << Utf8(c.path);
  }
}

// The limit is on the name alone: "data/songs/" plus 259 characters splits, while 260 is refused.
// A 300-character path without a slash is all name and is refused too.
TEST(InitialPath, RefusesFileNamesOf260CharactersOrMore) {
  const String folder = u"data/songs/";
  EXPECT_TRUE(SplitInitialPath(folder + String(259, u'x')).has_value());
  EXPECT_FALSE(SplitInitialPath(folder + String(260, u'x')).has_value());
  EXPECT_FALSE(SplitInitialPath(String(300, u'x')).has_value());
  // Only the name counts: a long folder is fine.
  EXPECT_TRUE(SplitInitialPath(String(400, u'f') + u"/" + String(259, u'x')).has_value());
}

// The isFolder predicate lets each case decide which folders exist without touching the disk. A
// relative folder is tried under the current folder, then under the program's folder. If neither
// exists it falls back to the current folder. An empty folder yields the current folder, and an
// absolute one is kept unchanged.
TEST(InitialPath, StartFolderPrefersTheCurrentFolderThenTheProgramsFolder) {
  const String current = u"/home/user/work";
  const String program = u"/opt/vexa";
  struct Case {
    String folder;
    std::set<String> existing;
    String expected;
  };
  const std::vector<Case> cases = {
      {u"data/songs",
       {u"/home/user/work/data/songs", u"/opt/vexa/data/songs"},
       u"/home/user/work/data/songs"},
      {u"data/songs", {u"/opt/vexa/data/songs"}, u"/opt/vexa/data/songs"},
      // Neither exists: the folder the caller named, under the current folder.
      {u"data/songs", {}, u"/home/user/work/data/songs"},
      {u"", {}, u"/home/user/work"},
      {u"/srv/music", {}, u"/srv/music"},
  };
  for (const Case& c : cases) {
    // Stands in for a folder check: only the paths listed in the case count as existing folders.
    const auto isFolder = [&](const String& path) { return c.existing.count(path) > 0; };
    EXPECT_EQ(Utf8(ChooseStartFolder(c.folder, current, program, isFolder)), Utf8(c.expected))
        << Utf8(c.folder);
  }
  // JoinPath adds no second slash after the root "/", and an empty name still leaves a trailing
  // slash.
  EXPECT_EQ(JoinPath(u"/", u"a.dat"), u"/a.dat");
  EXPECT_EQ(JoinPath(u"/x", u""), u"/x/");
}

// zenity takes each option as one "--name=value" argument. Each filter entry becomes a
// --file-filter whose patterns bracket every letter in both cases, so "dat" also matches ".DAT".
// An entry without extensions matches "*".
TEST(DialogCommands, ZenityFileChooser) {
  FileDialogCommand command;
  command.title = u"Select a File from DATA/SONGS/ to Load!";
  command.filter = ParseFileFilter(u"SongData:dat;Text:txt,doc;All");
  command.startPath = u"/home/user/data/songs/";
  EXPECT_EQ(
      FileDialogArguments(DialogProgram::kZenity, command),
      (Strings{"zenity", "--file-selection", "--title=Select a File from DATA/SONGS/ to Load!",
               "--filename=/home/user/data/songs/", "--file-filter=SongData | *.[dD][aA][tT]",
               "--file-filter=Text | *.[tT][xX][tT] *.[dD][oO][cC]", "--file-filter=All | *"}));

  // With an empty description, the pattern "*.mp3" doubles as the label. Digits stay unbracketed.
  // A nonzero owner adds --attach before --save and --confirm-overwrite. The start path with
  // spaces, quotes and "$(x)" comes back unchanged in a single argument.
  command.filter = ParseFileFilter(u":mp3");
  command.save = true;
  command.owner = 4194311;
  command.startPath = u"/tmp/a b/it's $(x).dat";
  EXPECT_EQ(
      FileDialogArguments(DialogProgram::kZenity, command),
      (Strings{"zenity", "--file-selection", "--title=Select a File from DATA/SONGS/ to Load!",
               "--attach=4194311", "--save", "--confirm-overwrite",
               "--filename=/tmp/a b/it's $(x).dat", "--file-filter=*.mp3 | *.[mM][pP]3"}));
}

// kdialog takes options and values as separate arguments. The whole filter is one argument of
// "Description (*.ext ...)" lines joined by newlines, with plain patterns.
TEST(DialogCommands, KdialogFileChooser) {
  FileDialogCommand command;
  command.title = u"Pick";
  command.filter = ParseFileFilter(u"SongData:dat;Text:txt,doc");
  command.startPath = u"/home/user/data/songs/";
  EXPECT_EQ(FileDialogArguments(DialogProgram::kKdialog, command),
            (Strings{"kdialog", "--title", "Pick", "--getopenfilename", "/home/user/data/songs/",
                     "SongData (*.dat)\nText (*.txt *.doc)"}));
  // An empty filter leaves out the filter argument entirely. Owner 77 puts "--attach", "77" right
  // after the title. save switches the mode to --getsavefilename.
  command.filter.clear();
  command.save = true;
  command.owner = 77;
  EXPECT_EQ(FileDialogArguments(DialogProgram::kKdialog, command),
            (Strings{"kdialog", "--title", "Pick", "--attach", "77", "--getsavefilename",
                     "/home/user/data/songs/"}));
}

// The serious flag picks the dialog-warning icon for zenity and --warningcontinuecancel for
// kdialog. --no-markup keeps text like "<b>&" literal. Owner 0 adds no --attach. zenity puts
// --attach last, while kdialog puts it right after the title.
TEST(DialogCommands, Questions) {
  const String message = u"There might be an existing File ! Do you really want to continue ?";
  EXPECT_EQ(QuestionArguments(DialogProgram::kZenity, u"File Operation", message, false, 0),
            (Strings{"zenity", "--question", "--title=File Operation",
                     "--text=There might be an existing File ! Do you really want to continue ?",
                     "--no-markup", "--icon-name=dialog-information", "--ok-label=OK",
                     "--cancel-label=Cancel"}));
  EXPECT_EQ(QuestionArguments(DialogProgram::kZenity, u"T", u"<b>&", true, 9),
            (Strings{"zenity", "--question", "--title=T", "--text=<b>&", "--no-markup",
                     "--icon-name=dialog-warning", "--ok-label=OK", "--cancel-label=Cancel",
                     "--attach=9"}));
  EXPECT_EQ(QuestionArguments(DialogProgram::kKdialog, u"T", u"Go?", false, 0),
            (Strings{"kdialog", "--title", "T", "--yesno", "Go?", "--yes-label", "OK", "--no-label",
                     "Cancel"}));
  EXPECT_EQ(QuestionArguments(DialogProgram::kKdialog, u"T", u"Go?", true, 9),
            (Strings{"kdialog", "--title", "T", "--attach", "9", "--warningcontinuecancel", "Go?",
                     "--continue-label", "OK", "--cancel-label", "Cancel"}));
  // Warnings carry no button labels: zenity uses --warning and kdialog uses --sorry.
  EXPECT_EQ(WarningArguments(DialogProgram::kZenity, u"T", u"x.dat\nFile not found.", 0),
            (Strings{"zenity", "--warning", "--title=T", "--text=x.dat\nFile not found.",
                     "--no-markup"}));
  EXPECT_EQ(WarningArguments(DialogProgram::kKdialog, u"T", u"gone", 0),
            (Strings{"kdialog", "--title", "T", "--sorry", "gone"}));
}

// The argument lists are only probed for the option that adds the third answer. The table below
// maps each program's exit status and output to an answer.
TEST(DialogCommands, SaveQuestionAndItsAnswers) {
  using Answer = Requester::SaveAnswer;
  const std::vector<std::string> zenity =
      SaveQuestionArguments(DialogProgram::kZenity, u"Unsaved Changes", u"Save?", 0);
  EXPECT_NE(std::find(zenity.begin(), zenity.end(), "--extra-button=_Discard"), zenity.end());
  const std::vector<std::string> kdialog =
      SaveQuestionArguments(DialogProgram::kKdialog, u"Unsaved Changes", u"Save?", 0);
  EXPECT_NE(std::find(kdialog.begin(), kdialog.end(), "--warningyesnocancel"), kdialog.end());

  struct Case {
    DialogProgram program;
    int status;
    std::string output;
    Answer answer;
  };
  // For zenity, status 0 means save. Status 1 with the extra button's label printed means discard,
  // and status 1 without it, or any other status, means cancel. kdialog reports the three answers
  // as statuses 0, 1 and 2.
  const std::vector<Case> cases = {
      {DialogProgram::kZenity, 0, "", Answer::SAVE},
      {DialogProgram::kZenity, 1, "_Discard\n", Answer::DISCARD},
      {DialogProgram::kZenity, 1, "", Answer::CANCEL},
      {DialogProgram::kZenity, 5, "", Answer::CANCEL},
      {DialogProgram::kKdialog, 0, "", Answer::SAVE},
      {DialogProgram::kKdialog, 1, "", Answer::DISCARD},
      {DialogProgram::kKdialog, 2, "", Answer::CANCEL},
  };
  for (const Case& c : cases) {
    // The program enum is cast to int so the failure message can print it.
    EXPECT_EQ(ReadSaveAnswer(c.program, c.status, c.output), c.answer)
        << static_cast<int>(c.program) << " " << c.status;
  }
}

// QuietEnvironment gets a getenv-like lookup and a file test, and returns extra NAME=value
// settings only when no session bus is found. A bus counts as found if DBUS_SESSION_BUS_ADDRESS is
// non-empty or XDG_RUNTIME_DIR/bus exists. A variable the user already set is never added again.
TEST(DialogCommands, QuietEnvironmentOnlyWithoutASessionBus) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::set<std::string> files;
    Strings expected;
  };
  const Strings quiet = {"NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"};
  const std::vector<Case> cases = {
      {{}, {}, quiet},
      {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}, {}, {}},
      {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/bus"}, {}},
      {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, quiet},
      {{{"DBUS_SESSION_BUS_ADDRESS", ""}}, {}, quiet},
      // The user's own choices stay.
      {{{"NO_AT_BRIDGE", "0"}}, {}, {"GSETTINGS_BACKEND=memory"}},
      {{{"GSETTINGS_BACKEND", "dconf"}}, {}, {"NO_AT_BRIDGE=1"}},
  };
  for (const Case& c : cases) {
    // Mimics getenv: a name missing from the case yields nullptr, and an empty value stays an
    // empty string, unlike unset.
    const auto get = [&](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    const auto exists = [&](const std::string& path) { return c.files.count(path) > 0; };
    EXPECT_EQ(QuietEnvironment(get, exists), c.expected);
  }
}

// A lone surrogate becomes the replacement character's three bytes, and a NUL is dropped, since a
// command-line argument ends at its first NUL.
TEST(Utf8Text, ArgumentsAndOutputs) {
  // Surrogate pairs join into one character; lone halves and NULs cannot pass as such.
  EXPECT_EQ(ToUtf8Argument(u"S\u00fc\u20ac\U0001F3B5"), "S\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB5");
  EXPECT_EQ(ToUtf8Argument(String(u"a\xD800"
                                  u"b")),
            "a\xEF\xBF\xBD"
            "b");
  // The explicit length 3 is needed; without it the String would stop at the embedded NUL.
  EXPECT_EQ(ToUtf8Argument(String(u"a\0b", 3)), "ab");

  // Decoding back gives the same four characters, the last as a surrogate pair.
  EXPECT_EQ(FromUtf8Output("S\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB5"), u"S\u00fc\u20ac\U0001F3B5");
  struct Case {
    std::string bytes;
    String text;
  };
  // Each byte that cannot start or continue a valid sequence becomes one U+FFFD. So "\xE2\x82z",
  // cut short by "z", yields two replacements and then "z", and the five-byte form yields five.
  const std::vector<Case> malformed = {
      {"a\x80z", u"a\uFFFDz"},                  // stray continuation byte
      {"a\xC3", u"a\uFFFD"},                    // cut off at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate half
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xE2\x82z", u"\uFFFD\uFFFDz"},
  };
  for (const Case& c : malformed) EXPECT_EQ(FromUtf8Output(c.bytes), c.text);
}

// Creates a uniquely named folder under /tmp on construction and removes it with everything inside
// on destruction. The pattern lives in a writable array because mkdtemp fills in the X's in place.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vexa-dialogs-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// The temporary stream is closed at the end of its statement, so the file is complete before chmod
// sets whether it is executable.
void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

// Each folder gets a decoy: a non-executable zenity and a folder named tool come first on the
// path, and only second's copies qualify.
TEST(ChildProcess, FindsExecutablesOnTheSearchPath) {
  TempFolder first, second;
  WriteFile(first.path + "/kdialog", "#!/bin/sh\n", 0755);
  WriteFile(first.path + "/zenity", "not executable", 0644);
  mkdir((first.path + "/tool").c_str(), 0755);
  WriteFile(second.path + "/zenity", "#!/bin/sh\n", 0755);
  WriteFile(second.path + "/tool", "#!/bin/sh\n", 0755);

  // The "::" puts an empty entry between the two folders; the search is expected to skip past it.
  const std::string both = first.path + "::" + second.path;
  EXPECT_EQ(FindProgram("zenity", both), second.path + "/zenity");
  EXPECT_EQ(FindProgram("tool", both), second.path + "/tool");  // a folder is no program
  EXPECT_EQ(FindProgram("missing", both), "");
  // A name containing a slash is not looked up in the search path at all.
  EXPECT_EQ(FindProgram("../bin/sh", "/usr"), "");

  // zenity wins wherever it is on the path; kdialog when there is no zenity.
  std::optional<DialogProgramPath> found = FindDialogProgram(both);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->program, DialogProgram::kZenity);
  EXPECT_EQ(found->path, second.path + "/zenity");
  // first holds only an executable kdialog, since its zenity lacks the execute bit, so kdialog is
  // chosen.
  found = FindDialogProgram(first.path);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->program, DialogProgram::kKdialog);
  // No usable folder means no dialog program, rather than an empty path.
  EXPECT_FALSE(FindDialogProgram("/nonexistent-folder").has_value());
}

TEST(ChildProcess, PassesArgumentsVerbatimAndReportsHowTheChildEnded) {
  TempFolder folder;
  const std::string script = folder.path + "/child";
  // Prints its arguments one a line and exits with the status named by the first one.
  WriteFile(script,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
            "case \"$1\" in\n"
            "  hang) exec sleep 30 ;;\n"
            "  kill) kill -9 $$ ;;\n"
            "  env) printf '%s\\n' \"$VEXA_TEST_VALUE\"; exit 0 ;;\n"
            "  stdin) cat; exit 0 ;;\n"
            "  *) exit \"$1\" ;;\n"
            "esac\n",
            0755);

  // The first element becomes the child's argv[0]. The script exits with status 3 and echoes every
  // argument, so the shell syntax must come back byte for byte.
  ChildResult result = RunChild(script, {"child", "3", "$(touch pwned) `x` 'q' \"d\" a;b", "*"});
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.output, "3\n$(touch pwned) `x` 'q' \"d\" a;b\n*\n");
  // No "pwned" file means no shell ever interpreted the argument.
  EXPECT_NE(access((folder.path + "/pwned").c_str(), F_OK), 0);

  // The third parameter adds NAME=value entries to the child's environment.
  result = RunChild(script, {"child", "env"}, {"VEXA_TEST_VALUE=set by caller"});
  EXPECT_EQ(result.output, "env\nset by caller\n");

  // Standard input is empty, not the caller's.
  result = RunChild(script, {"child", "stdin"}, {}, 10000);
  // cat returns at once, so the child's standard input is already at end of file. The 10000 ms
  // limit would end the child if it were not.
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.output, "stdin\n");

  // A child ended by a signal counts as started but not exited.
  result = RunChild(script, {"child", "kill"});
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.exited);

  // After the 300 ms limit the sleeping child is stopped, yet output printed before that is kept.
  result = RunChild(script, {"child", "hang"}, {}, 300);
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.output, "hang\n");

  // A path that cannot be executed reports that nothing started.
  result = RunChild(folder.path + "/missing", {"missing"});
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.exited);
}

}  // namespace
