/*
 * Gives the header's scratch folder its life cycle and moves whole files through stdio. The
 * constructor makes a uniquely named folder under the system temporary directory, and the
 * destructor deletes it with everything in it. UseOpenAlConfig writes and closes its file before
 * touching the environment, so the variable only ever names a complete file.
 */
#include "tests/audio/wav_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexa-audio-XXXXXX").string();
  // mkdtemp fills in the six X characters in place, so the string's own buffer is passed; on
  // failure path stays empty and the destructor removes nothing.
  if (char* made = mkdtemp(pattern.data())) path = made;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const Bytes& bytes) const {
  const std::string file = File(name);
  if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return file;
}

Bytes ReadFileBytes(const std::string& path) {
  Bytes bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    unsigned char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0)
      bytes.insert(bytes.end(), block, block + n);
    std::fclose(in);
  }
  return bytes;
}

bool UseOpenAlConfig(const ScratchFolder& folder, const std::string& text) {
  const std::string config = folder.File("alsoft.conf");
  std::FILE* out = std::fopen(config.c_str(), "w");
  if (!out) return false;
  const bool written = std::fputs(text.c_str(), out) >= 0;
  if (std::fclose(out) != 0 || !written) return false;
  setenv("ALSOFT_CONF", config.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  return true;
}
