// Every key of the key table is named in the README's key table, in the usage text and in the
// manual page's KEYS section. A key is found when its words follow one another in the text,
// with case kept ("Enter" is the key, "enter" a word) and punctuation between keys ignored.
#include "tracker/input/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

std::string ReadSourceFile(const std::string& name) {
  std::ifstream in(std::string(VEXA_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines from the first one starting with `first` up to (not including) the first line after
// it that does not start with `within`.
std::string Section(const std::string& text, const std::string& first, const std::string& within) {
  std::istringstream in(text);
  std::string line;
  std::string section;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line.rfind(first, 0) == 0) {
      inside = true;
    } else if (inside && line.rfind(within, 0) != 0) {
      break;
    }
    if (inside) section += line + "\n";
  }
  return section;
}

// The manual page's KEYS section: from ".SH KEYS" to the next ".SH".
std::string ManualKeys(const std::string& page) {
  const size_t start = page.find(".SH KEYS");
  if (start == std::string::npos) return std::string();
  const size_t end = page.find("\n.SH", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The words of a text: separated by spaces and by the punctuation that stands between keys
// ("F1 / F2", "`<` `+`", "Ctrl+C, Ctrl+X", "(or Ctrl+=)", table bars and roff quotes). The
// roff escapes "\-" and "\ " count as "-" and a space. A word of more than one character loses
// a final "." or ":".
std::vector<std::string> Words(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == ' ')) {
      plain += text[++i];
    } else {
      plain += text[i];
    }
  }
  std::vector<std::string> words;
  std::string word;
  auto finish = [&] {
    while (word.size() > 1 && (word.back() == '.' || word.back() == ':')) word.pop_back();
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (const char c : plain) {
    if (std::string(" \t\n,;()|/`\"").find(c) != std::string::npos) {
      finish();
    } else {
      word += c;
    }
  }
  finish();
  return words;
}

bool Names(const std::vector<std::string>& text, const std::string& keys) {
  const std::vector<std::string> key = Words(keys);
  if (key.empty() || key.size() > text.size()) return false;
  for (size_t i = 0; i + key.size() <= text.size(); ++i) {
    bool all = true;
    for (size_t k = 0; k < key.size() && all; ++k) all = text[i + k] == key[k];
    if (all) return true;
  }
  return false;
}

TEST(KeyTable, TheMatchFindsWholeKeysOnly) {
  const std::vector<std::string> text =
      Words("| F5-F8, Shift+Page Up/Down | `<` `+` | Ctrl+keypad + (or Ctrl+=) | Enter. |");
  struct Case {
    const char* keys;
    bool found;
  } cases[] = {
      {"F5 to F8", false}, {"F5", false},   {"Shift+Page Up", true},  {"Shift+Page Down", false},
      {"< +", true},       {"+ <", false},  {"Ctrl+Keypad +", false}, {"Ctrl+keypad +", true},
      {"Ctrl+=", true},    {"Enter", true}, {"enter", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(text, c.keys), c.found) << c.keys;
}

TEST(KeyTable, EveryKeyIsNamedInTheReadmeTheUsageAndTheManualPage) {
  ASSERT_GT(KEY_TABLE_SIZE, 0u);
  const std::string readme =
      Section(ReadSourceFile("README.md"), "| key or click | what it does |", "|");
  const std::string manual = ManualKeys(ReadSourceFile("app/vexa-tracker.1"));
  ASSERT_NE(readme, "") << "README.md has no key table";
  ASSERT_NE(manual, "") << "the manual page has no KEYS section";
  const struct {
    const char* name;
    std::vector<std::string> words;
  } documents[] = {{"README.md's key table", Words(readme)},
                   {"the usage text", Words(TrackerUsageText())},
                   {"the manual page's KEYS section", Words(manual)}};
  for (const auto& document : documents) {
    for (size_t i = 0; i < KEY_TABLE_SIZE; ++i) {
      const KeyBinding& key = KEY_TABLE[i];
      EXPECT_TRUE(Names(document.words, key.keys))
          << document.name << " leaves out " << key.keys << " (" << KeyPlaceName(key.place) << ": "
          << key.command << ")";
    }
  }
}

}  // namespace
