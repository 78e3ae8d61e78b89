// The command line of vexa-tracker:  vexa-tracker [SONG] [--help] [--version]
#pragma once

#include <string>
#include <vector>

struct TrackerCommandLine {
  bool help = false;     // --help or -h: print the usage and do nothing else
  bool version = false;  // --version: print the version and do nothing else
  std::string song;      // a song file to open at start; empty: the empty song
};

// Parses the arguments after the program name; "--" ends the options. False with a one-line
// reason in error for an unknown option or more than one song.
bool ParseTrackerCommandLine(const std::vector<std::string>& arguments,
                             TrackerCommandLine* commandLine, std::string* error);

// The usage text, several lines ending in a newline.
std::string TrackerUsageText();
// "vexa-tracker VERSION" and a newline.
std::string TrackerVersionText();
