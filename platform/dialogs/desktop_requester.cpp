/*
 * Shows file choosers, questions and warnings by running an external dialog program as a child
 * process and reading its exit status and standard output. Each request looks the program up on
 * the search path with FindDialogProgram, passes the owner window's native id, builds its
 * arguments with the dialog command helpers and runs it with the environment from
 * DialogEnvironment. Open requests repeat until the chosen path names an existing file that is not
 * a folder, with a warning between tries. A missing program, a cancel or an interruption gives an
 * empty path, false, NONE, UNAVAILABLE or CANCEL, depending on the request.
 */
#include "platform/dialogs/desktop_requester.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "platform/dialogs/dialog_commands.h"
#include "platform/dialogs/file_filter.h"
#include "platform/dialogs/initial_path.h"
#include "platform/dialogs/owner_window.h"
#include "platform/dialogs/utf8_text.h"
#include "platform/process/child_process.h"

namespace {

std::vector<std::string> DialogEnvironment() {
  // The two lambdas let QuietEnvironment read variables and test whether paths exist; the entries
  // it returns replace or add to the child's environment in RunChild.
  return QuietEnvironment([](const char* name) { return std::getenv(name); },
                          [](const std::string& path) {
                            struct stat info;
                            return stat(path.c_str(), &info) == 0;
                          });
}

// Runs one dialog; its standard output when it closed with OK (exit status 0), else none (also
// when a termination signal closed it).
std::optional<std::string> RunDialog(const DialogProgramPath& program,
                                     const std::vector<std::string>& arguments) {
  const ChildResult result = RunChild(program.path, arguments, DialogEnvironment());
  if (!result.exited || result.exitStatus != 0) return std::nullopt;
  return result.output;
}

// The chosen path: the output without the line end the program puts after it.
String ChosenPath(std::string output) {
  // Only one trailing line end is removed: "a\n\n" keeps one "\n".
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return FromUtf8Output(output);
}

bool IsExistingFile(const String& path) {
  struct stat info;
  return stat(ToUtf8Argument(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

String FileName(const String& path) {
  // When there is no '/', rfind returns npos and npos + 1 wraps to 0, so the whole path is kept.
  return path.substr(path.rfind(u'/') + 1);
}

}  // namespace

DesktopRequester::DesktopRequester(std::function<String()> programFolder,
                                   std::function<GLFWwindow*()> ownerWindow, std::string searchPath)
    : programFolder(std::move(programFolder)),
      ownerWindow(std::move(ownerWindow)),
      searchPath(std::move(searchPath)) {}

std::string DesktopRequester::SearchPath() const {
  // A search path given to the constructor wins; otherwise PATH is used, and without PATH a fixed
  // list of standard folders.
  if (!searchPath.empty()) return searchPath;
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

String DesktopRequester::RequestFile(const String& title, const String& filter, bool save,
                                     const String& initialPath) {
  const std::optional<InitialPath> initial = SplitInitialPath(initialPath);
  // An initial path that cannot be split cancels the request before any program runs.
  if (!initial) return String();
  const std::optional<DialogProgramPath> program = FindDialogProgram(SearchPath());
  if (!program) return String();

  OwnerWindow owner(ownerWindow ? ownerWindow() : nullptr);
  FileDialogCommand command;
  command.title = title;
  command.filter = ParseFileFilter(filter);
  command.save = save;
  command.startPath = JoinPath(
      StartFolder(initial->folder, programFolder ? programFolder() : String()), initial->fileName);
  command.owner = owner.NativeId();
  while (true) {
    const std::optional<std::string> output =
        RunDialog(*program, FileDialogArguments(program->program, command));
    if (!output) return String();
    const String path = ChosenPath(*output);
    // Save dialogs and an empty answer return at once; open dialogs only accept a path that exists
    // and is not a folder.
    if (path.empty() || save || IsExistingFile(path)) return path;
    // The chooser let a name through that names no file: say so and ask again from there.
    RunDialog(*program,
              WarningArguments(program->program, title,
                               FileName(path) + u"\nFile not found.\nCheck the file name and try "
                                                u"again.",
                               command.owner));
    // The next chooser opens at the rejected path; the warning's own result is ignored.
    command.startPath = path;
  }
}

bool DesktopRequester::CanShow() {
  return FindDialogProgram(SearchPath()).has_value();
}

bool DesktopRequester::ConfirmDialog(const String& title, const String& message, bool serious) {
  const std::optional<DialogProgramPath> program = FindDialogProgram(SearchPath());
  if (!program) return false;
  OwnerWindow owner(ownerWindow ? ownerWindow() : nullptr);
  // True only when the question closed with exit status 0; any other status, a kill or an
  // interruption gives false.
  return RunDialog(*program,
                   QuestionArguments(program->program, title, message, serious, owner.NativeId()))
      .has_value();
}

Requester::Answer DesktopRequester::Ask(const String& title, const String& message) {
  const std::optional<DialogProgramPath> program = FindDialogProgram(SearchPath());
  if (!program) return Answer::NONE;
  OwnerWindow owner(ownerWindow ? ownerWindow() : nullptr);
  const ChildResult result = RunChild(
      program->path, QuestionArguments(program->program, title, message, false, owner.NativeId()),
      DialogEnvironment());
  // A child killed by the timeout or by a signal counts as no answer, like any status other than 0
  // or 1.
  if (!result.started || !result.exited) return Answer::NONE;
  if (result.exitStatus == 0) return Answer::YES;
  if (result.exitStatus == 1) return Answer::NO;
  return Answer::NONE;
}

Requester::SaveAnswer DesktopRequester::AskToSave(const String& title, const String& message) {
  const std::optional<DialogProgramPath> program = FindDialogProgram(SearchPath());
  if (!program) return SaveAnswer::UNAVAILABLE;
  OwnerWindow owner(ownerWindow ? ownerWindow() : nullptr);
  const ChildResult result = RunChild(
      program->path, SaveQuestionArguments(program->program, title, message, owner.NativeId()),
      DialogEnvironment());
  // Closed by a termination signal: no answer, and nothing may be discarded for it.
  if (result.interruptedBy != 0) return SaveAnswer::CANCEL;
  // The interruption is checked before started, so whenever interruptedBy is set the result is
  // CANCEL, even when no child ran.
  if (!result.started) return SaveAnswer::UNAVAILABLE;
  if (!result.exited) return SaveAnswer::CANCEL;
  return ReadSaveAnswer(program->program, result.exitStatus, result.output);
}
