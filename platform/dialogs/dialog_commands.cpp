/*
 * Builds the argument vectors for zenity and kdialog, and reads back the answer to the save
 * question. The caller runs these vectors as child processes. FindDialogProgram picks the program,
 * and each *Arguments function then branches on it: zenity takes "--name=value" options, while
 * kdialog takes options and their values as separate arguments. ParseFileFilter entries become one
 * --file-filter argument each for zenity, and one newline-joined text for kdialog.
 * QuietEnvironment stands apart from the others: it returns environment entries to add when no
 * session bus can be found.
 */
#include "platform/dialogs/dialog_commands.h"

#include "platform/dialogs/utf8_text.h"
#include "platform/process/child_process.h"

namespace {

// GTK matches patterns with case; "*.[dD][aA][tT]" also offers files saved as "SONG.DAT".
std::string CaselessPattern(const String& extension) {
  std::string pattern = "*.";
  for (unsigned char c : ToUtf8Argument(extension)) {
    // Setting bit 0x20 maps 'D' and 'd' both to 'd'. Only ASCII letters land in a–z, so digits,
    // punctuation and UTF-8 bytes of 0x80 and up are copied unchanged in the else branch. Example:
    // extension "Mp3" gives "*.[mM][pP]3".
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'z') {
      pattern += '[';
      pattern += lower;
      pattern += static_cast<char>(lower - 'a' + 'A');
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

// The patterns as a person reads them, such as "*.dat *.mid", or "*" for an entry without
// extensions. kdialog uses them as its patterns, and zenity uses them as the name of an entry that
// has no description.
std::string PlainPatterns(const FileFilterEntry& entry) {
  if (entry.extensions.empty()) return "*";
  std::string patterns;
  for (const String& extension : entry.extensions) {
    if (!patterns.empty()) patterns += ' ';
    patterns += "*." + ToUtf8Argument(extension);
  }
  return patterns;
}

// Example: description "Songs" with dat and mid gives "--file-filter=Songs | *.[dD][aA][tT]
// *.[mM][iI][dD]". An entry without extensions gets the pattern "*".
std::string ZenityFilter(const FileFilterEntry& entry) {
  std::string patterns;
  for (const String& extension : entry.extensions) {
    if (!patterns.empty()) patterns += ' ';
    patterns += CaselessPattern(extension);
  }
  if (patterns.empty()) patterns = "*";
  // Without a description the plain patterns name the entry.
  const std::string name =
      entry.description.empty() ? PlainPatterns(entry) : ToUtf8Argument(entry.description);
  return "--file-filter=" + name + " | " + patterns;
}

// Qt's form "Description (*.a *.b)", one entry a line.
std::string KdialogFilter(const std::vector<FileFilterEntry>& filter) {
  std::string text;
  for (const FileFilterEntry& entry : filter) {
    if (!text.empty()) text += '\n';
    const std::string patterns = PlainPatterns(entry);
    // Example: "Songs" with dat gives "Songs (*.dat)". An entry without a description shows its
    // patterns alone. No case-folding pattern is built for kdialog.
    text += entry.description.empty() ? patterns
                                      : ToUtf8Argument(entry.description) + " (" + patterns + ")";
  }
  return text;
}

// Owner 0 stands for no window, and then the option is left out entirely rather than passed as 0.
void AddZenityOwner(std::vector<std::string>& arguments, unsigned long owner) {
  if (owner != 0) arguments.push_back("--attach=" + std::to_string(owner));
}

void AddKdialogOwner(std::vector<std::string>& arguments, unsigned long owner) {
  if (owner == 0) return;
  arguments.push_back("--attach");
  arguments.push_back(std::to_string(owner));
}

}  // namespace

// zenity is looked for first, so it wins when both programs are installed. FindProgram's empty
// result means not found.
std::optional<DialogProgramPath> FindDialogProgram(const std::string& searchPath) {
  std::string path = FindProgram("zenity", searchPath);
  if (!path.empty()) return DialogProgramPath{DialogProgram::kZenity, path};
  path = FindProgram("kdialog", searchPath);
  if (!path.empty()) return DialogProgramPath{DialogProgram::kKdialog, path};
  return std::nullopt;
}

std::vector<std::string> FileDialogArguments(DialogProgram program,
                                             const FileDialogCommand& command) {
  if (program == DialogProgram::kZenity) {
    std::vector<std::string> arguments = {"zenity", "--file-selection",
                                          "--title=" + ToUtf8Argument(command.title)};
    AddZenityOwner(arguments, command.owner);
    if (command.save) {
      arguments.push_back("--save");
      // With --save, zenity's --confirm-overwrite makes it ask before a chosen file is replaced.
      // The open chooser gets neither option.
      arguments.push_back("--confirm-overwrite");
    }
    // startPath joins the folder and the proposed name, so one argument gives the chooser both its
    // folder and its name.
    arguments.push_back("--filename=" + ToUtf8Argument(command.startPath));
    for (const FileFilterEntry& entry : command.filter) arguments.push_back(ZenityFilter(entry));
    return arguments;
  }
  std::vector<std::string> arguments = {"kdialog", "--title", ToUtf8Argument(command.title)};
  AddKdialogOwner(arguments, command.owner);
  // kdialog's open chooser accepts existing files only; its save chooser asks before replacing.
  arguments.push_back(command.save ? "--getsavefilename" : "--getopenfilename");
  arguments.push_back(ToUtf8Argument(command.startPath));
  const std::string filter = KdialogFilter(command.filter);
  // An empty filter list gives empty text. No argument is passed then, rather than an empty string
  // after the start path.
  if (!filter.empty()) arguments.push_back(filter);
  return arguments;
}

std::vector<std::string> QuestionArguments(DialogProgram program, const String& title,
                                           const String& message, bool serious,
                                           unsigned long owner) {
  if (program == DialogProgram::kZenity) {
    // --no-markup keeps zenity from reading "<" and "&" in the message as Pango markup. The fixed
    // labels make both programs show OK and Cancel.
    std::vector<std::string> arguments = {
        "zenity",
        "--question",
        "--title=" + ToUtf8Argument(title),
        "--text=" + ToUtf8Argument(message),
        "--no-markup",
        serious ? "--icon-name=dialog-warning" : "--icon-name=dialog-information",
        "--ok-label=OK",
        "--cancel-label=Cancel"};
    AddZenityOwner(arguments, owner);
    return arguments;
  }
  std::vector<std::string> arguments = {"kdialog", "--title", ToUtf8Argument(title)};
  AddKdialogOwner(arguments, owner);
  if (serious) {
    // kdialog's warning box has Continue and Cancel buttons, so Continue is relabelled OK. Both
    // kdialog forms exit with status 0 on that button.
    arguments.insert(arguments.end(), {"--warningcontinuecancel", ToUtf8Argument(message),
                                       "--continue-label", "OK", "--cancel-label", "Cancel"});
  } else {
    arguments.insert(arguments.end(), {"--yesno", ToUtf8Argument(message), "--yes-label", "OK",
                                       "--no-label", "Cancel"});
  }
  return arguments;
}

std::vector<std::string> SaveQuestionArguments(DialogProgram program, const String& title,
                                               const String& message, unsigned long owner) {
  if (program == DialogProgram::kZenity) {
    // The underscores mark the mnemonics. zenity prints "_Discard" when its extra button is
    // pressed, which ReadSaveAnswer checks for.
    std::vector<std::string> arguments = {"zenity",
                                          "--question",
                                          "--title=" + ToUtf8Argument(title),
                                          "--text=" + ToUtf8Argument(message),
                                          "--no-markup",
                                          "--icon-name=dialog-warning",
                                          "--ok-label=_Save",
                                          "--cancel-label=_Cancel",
                                          "--extra-button=_Discard"};
    AddZenityOwner(arguments, owner);
    return arguments;
  }
  std::vector<std::string> arguments = {"kdialog", "--title", ToUtf8Argument(title)};
  AddKdialogOwner(arguments, owner);
  // kdialog's yes/no/cancel box is relabelled Save/Discard/Cancel. ReadSaveAnswer maps its exit
  // statuses 0, 1 and 2 to the three answers.
  arguments.insert(arguments.end(), {"--warningyesnocancel", ToUtf8Argument(message), "--yes-label",
                                     "Save", "--no-label", "Discard", "--cancel-label", "Cancel"});
  return arguments;
}

Requester::SaveAnswer ReadSaveAnswer(DialogProgram program, int exitStatus,
                                     const std::string& output) {
  using Answer = Requester::SaveAnswer;
  // Status 0 is Save for both programs.
  if (exitStatus == 0) return Answer::SAVE;
  if (program == DialogProgram::kZenity) {
    // The extra button's label, mnemonic mark included.
    return exitStatus == 1 && output.rfind("_Discard", 0) == 0 ? Answer::DISCARD : Answer::CANCEL;
  }
  // For kdialog, 1 is the No button, relabelled Discard. Status 2 and any other status count as
  // Cancel.
  return exitStatus == 1 ? Answer::DISCARD : Answer::CANCEL;
}

std::vector<std::string> WarningArguments(DialogProgram program, const String& title,
                                          const String& message, unsigned long owner) {
  if (program == DialogProgram::kZenity) {
    std::vector<std::string> arguments = {"zenity", "--warning", "--title=" + ToUtf8Argument(title),
                                          "--text=" + ToUtf8Argument(message), "--no-markup"};
    AddZenityOwner(arguments, owner);
    return arguments;
  }
  std::vector<std::string> arguments = {"kdialog", "--title", ToUtf8Argument(title)};
  AddKdialogOwner(arguments, owner);
  arguments.insert(arguments.end(), {"--sorry", ToUtf8Argument(message)});
  return arguments;
}

// Returns nothing as soon as a bus is found: either a non-empty DBUS_SESSION_BUS_ADDRESS, or a
// "bus" entry under a non-empty XDG_RUNTIME_DIR. Example: with neither bus found and
// GSETTINGS_BACKEND already set, the result is just {"NO_AT_BRIDGE=1"}.
std::vector<std::string> QuietEnvironment(
    const std::function<const char*(const char*)>& getVariable,
    const std::function<bool(const std::string&)>& exists) {
  const char* address = getVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return {};
  const char* runtimeFolder = getVariable("XDG_RUNTIME_DIR");
  if (runtimeFolder && *runtimeFolder && exists(std::string(runtimeFolder) + "/bus")) return {};
  std::vector<std::string> entries;
  // A variable set to anything, even an empty value, is kept as the user's choice. Only an unset
  // one (null) gets the quiet value.
  if (!getVariable("NO_AT_BRIDGE")) entries.push_back("NO_AT_BRIDGE=1");
  if (!getVariable("GSETTINGS_BACKEND")) entries.push_back("GSETTINGS_BACKEND=memory");
  return entries;
}
