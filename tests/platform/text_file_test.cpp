// Whole text files: the decoding rules for UTF-16, UTF-8 and ISO-8859-1, and loading through
// the host's runtime paths.
#include "platform/files/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/process.h"
#include "tests/support/test_host.h"

namespace {

// Each case feeds raw bytes to DecodeTextFileBytes and expects the exact UTF-16 units, so one
// table covers every encoding rule.
TEST(TextFile, DecodingRules) {
  struct Case {
    const char* name;
    std::string bytes;
    String text;
  };
  // A file is UTF-16 only when it opens with FE FF or FF FE; an odd last byte is dropped and
  // surrogates pass through unchecked. Otherwise the whole file is read as UTF-8 (overlong forms
  // allowed, a leading EF BB BF removed) unless any sequence is malformed or above U+10FFFF, in
  // which case every byte becomes one Latin-1 character, though a leading mark still stays out.
  const Case cases[] = {
      {"no bytes", "", u""},
      {"plain ASCII", "QNT1\nabc", u"QNT1\nabc"},
      {"UTF-8 two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac"},
      {"UTF-8 byte-order mark skipped", "\xEF\xBB\xBFhi", u"hi"},
      {"byte-order mark alone", "\xEF\xBB\xBF", u""},
      {"overlong forms accepted", std::string("\xC0\x80\xE0\x81\x81", 5), String{0, 0x41}},
      {"two-byte file with valid UTF-8", "\xC3\xA9", u"\u00e9"},
      {"lone E9", "\xE9", u"\u00e9"},
      {"two-byte file EF BB", "\xEF\xBB", u"\u00ef\u00bb"},
      {"stray continuation byte", "a\x80z", u"a\u0080z"},
      // Four-byte sequences are characters above U+FFFF, held as surrogate pairs, and leave
      // the letters around them as UTF-8; only text that is not UTF-8 falls back to Latin-1.
      {"four bytes", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
      {"four bytes among umlauts", "\xC3\xBC\xF0\x9F\x8E\xB5\xC3\xA4x\xC3\xB6",
       u"\u00fc\U0001F3B5\u00e4x\u00f6"},
      {"highest character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"four-byte overlong", "\xF0\x80\x81\x81", u"A"},
      {"above U+10FFFF: Latin-1", "\xC3\xBC\xF4\x90\x80\x80",
       u"\u00c3\u00bc\u00f4\u0090\u0080\u0080"},
      {"five-byte lead: Latin-1", "\xF8\x88\x80\x80\x80", u"\u00f8\u0088\u0080\u0080\u0080"},
      {"four bytes cut off: Latin-1", "\xC3\xA4\xF0\x9F\x8E", u"\u00c3\u00a4\u00f0\u009f\u008e"},
      {"Latin-1 umlauts", "\xFC\xE4\xF6", u"\u00fc\u00e4\u00f6"},
      {"wrong continuation", "\xC3\x41", u"\u00c3A"},
      {"cut off by the end", "ab\xE2\x82", u"ab\u00e2\u0082"},
      {"malformed after the mark: the mark stays out", "\xEF\xBB\xBF\xE9x", u"\u00e9x"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x41\x20\xAC", 6), u"A\u20ac"},
      {"UTF-16 little-endian", std::string("\xFF\xFE\x41\x00\xAC\x20", 6), u"A\u20ac"},
      {"UTF-16 odd last byte ignored", std::string("\xFE\xFF\x00\x41\x00", 5), u"A"},
      {"UTF-16 mark alone", "\xFF\xFE", u""},
      {"UTF-16 mark and one byte", "\xFF\xFEx", u""},
      {"UTF-16 surrogates kept as units", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
       String{0xD83D, 0xDE00}},
  };
  // The case name is streamed into the failure message so a broken rule is named in the output.
  for (const Case& c : cases) {
    EXPECT_EQ(
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
        c.text)
        << c.name;
  }
}

TEST(TextFile, LoadsThroughRuntimePaths) {
  vexa_test::TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/data/songs");
  TestHost host(FromLatin1(dir.Path()));
  ASSERT_TRUE(vexa_test::WriteFile(dir.Path() + "/data/songs/bom.txt", "\xEF\xBB\xBFQNT1"));
  // Larger than one 4096-byte read block.
  std::string big;
  // 3000 copies of the three bytes C3 A9 78 give 9000 bytes across three read blocks; 4095 is a
  // multiple of 3, so the C3 at byte 4095 ends the first block and its A9 opens the second, and
  // decoding must still yield 6000 units.
  for (int i = 0; i < 3000; ++i) big += "\xC3\xA9x";
  ASSERT_TRUE(vexa_test::WriteFile(dir.Path() + "/data/big.txt", big));

  EXPECT_EQ(host.LoadTextFile(u"taliscor://data/songs/bom.txt"), u"QNT1");
  EXPECT_EQ(LoadTextResource(host, u"songs/bom.txt"), u"QNT1");
  const String text = LoadTextResource(host, u"big.txt");
  ASSERT_EQ(text.size(), 6000u);
  EXPECT_EQ(text.substr(5998), u"\u00e9x");
  // Missing files, paths outside data and folders all come back as an empty string rather than an
  // error.
  EXPECT_EQ(LoadTextResource(host, u"songs/missing.txt"), u"");
  EXPECT_EQ(host.LoadTextFile(u"taliscor://other/bom.txt"), u"");
  EXPECT_EQ(LoadTextResource(host, u"songs"), u"");  // a folder is no text file
}

}  // namespace
