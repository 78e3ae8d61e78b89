/*
 * Turns the argument list into a CommandLine and supplies the help and version texts. Flags only
 * set booleans, while --loops and --rate take a value either joined by "=" or from the next
 * argument. Any argument that does not start with "-", a lone "-", and everything after "--" are
 * collected as file names. Parse errors return at once, before --help or --version are looked at,
 * so "--help --bogus" still fails.
 */
#include "render/command_line.h"

namespace {

// A whole decimal number within min … max.
bool ParseNumber(const std::string& text, int min, int max, int* value) {
  // At most nine digits (999999999) fit in a long even where it is 32 bits, so the loop cannot
  // overflow. Signs are rejected too, so "-3" and "+3" both fail.
  if (text.empty() || text.size() > 9) return false;
  long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < min || number > max) return false;
  *value = static_cast<int>(number);
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* commandLine,
                      std::string* error) {
  CommandLine result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is shorter than two characters, so it is kept as a file name.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      result.help = true;
      continue;
    }
    if (argument == "--version") {
      result.version = true;
      continue;
    }
    if (argument == "--stems") {
      result.stems = true;
      continue;
    }
    if (argument == "--progress") {
      result.progress = true;
      continue;
    }
    // Options with a value: "--name value" or "--name=value".
    std::string name = argument;
    std::string value;
    bool hasValue = false;
    const size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    // These flags only get here with "=", e.g. "--stems=1", because the exact matches above have
    // already continued.
    if (name == "--stems" || name == "--help" || name == "--version" || name == "--progress") {
      *error = name + " takes no value";
      return false;
    }
    // Single-dash forms other than -h, such as "-x", end here as unknown options.
    if (name != "--loops" && name != "--rate") {
      *error = "unknown option " + name;
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) {
        *error = name + " needs a value";
        return false;
      }
      // The next argument is taken even if it starts with "-", so "--loops -3" fails in
      // ParseNumber rather than being read as an option.
      value = arguments[++i];
    }
    if (name == "--loops" && !ParseNumber(value, 1, MAX_LOOPS, &result.loops)) {
      *error = "--loops takes a whole number from 1 to " + std::to_string(MAX_LOOPS) + ", not \"" +
               value + "\"";
      return false;
    }
    if (name == "--rate" && !ParseNumber(value, MIN_RATE, MAX_RATE, &result.rate)) {
      *error = "--rate takes a sample rate in Hz from " + std::to_string(MIN_RATE) + " to " +
               std::to_string(MAX_RATE) + ", not \"" + value + "\"";
      return false;
    }
  }
  // --help or --version skips the file checks, so song and output may be left empty.
  if (result.help || result.version) {
    *commandLine = result;
    return true;
  }
  if (files.size() != 2) {
    *error = files.size() < 2 ? "a song file and an output file are needed"
                              : "too many file names: " + files[2];
    return false;
  }
  if (files[0].empty() || files[1].empty()) {
    *error = "a file name is empty";
    return false;
  }
  result.song = files[0];
  result.output = files[1];
  *commandLine = result;
  return true;
}

std::string UsageText() {
  return "usage: vexa-render SONG OUT.wav [--loops N] [--stems] [--rate HZ] [--progress]\n"
         "\n"
         "Plays a Vexa Tracker song file offline and writes it as a 16-bit stereo WAV file.\n"
         "The song plays from its first position until it has come back to its start N times,\n"
         "followed by up to two seconds of release until the sound has died away.\n"
         "\n"
         "  --loops N   play the song N times (default 1)\n"
         "  --stems     also write OUT-1.wav ... OUT-4.wav, one per channel\n"
         "  --rate HZ   sample rate of the output, 8000 to 192000 (default 44100)\n"
         "  --progress  print \"progress P\" lines (P in percent) on standard output\n"
         "  --help      show this text\n"
         "  --version   show the version\n";
}

std::string VersionText() {
  return std::string("vexa-render ") + VEXA_VERSION + "\n";
}
