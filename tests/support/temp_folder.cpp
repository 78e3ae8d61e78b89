/*
 * Makes a fresh, uniquely named folder under TMPDIR, or under /tmp when TMPDIR is unset or empty,
 * and deletes it with all its contents in the destructor. Write, MakeFolder and LinkDataFiles all
 * resolve their names relative to that folder and create any missing parent folders first.
 */
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why the string's own data
  // is passed and path is copied only afterwards.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexa-test-XXXXXX";
  // Throwing here means no object is left with an empty path for the destructor to remove.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ignored);
}

void TempFolder::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(std::filesystem::path(path) / relative);
}

void TempFolder::LinkDataFiles(const std::vector<std::string>& names) const {
  const std::filesystem::path data = std::filesystem::path(path) / "data";
  std::filesystem::create_directories(data);
  for (const std::string& name : names) {
    // create_symlink fails on a name that is already linked, so each name may be linked only once
    // per folder.
    std::filesystem::create_symlink(std::filesystem::path(VEXA_SOURCE_DIR) / "data" / name,
                                    data / name);
  }
}

void TempFolder::Write(const std::string& relative, const std::vector<unsigned char>& bytes) const {
  const std::filesystem::path file = std::filesystem::path(path) / relative;
  std::filesystem::create_directories(file.parent_path());
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + file.string());
  // An empty vector may have no data at all, which fwrite must not be given.
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
  // The file is closed before the size check, so it is closed whether or not the write fell short.
  std::fclose(out);
  if (written != bytes.size()) throw std::runtime_error("short write to " + file.string());
}
