// File streams on real files: the four open modes, positions and lengths, UTF-8 text writes,
// and byte buffers.
#include "runtime/stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/data_buffer.h"
#include "tests/e2e/process.h"
#include "tests/support/test_host.h"

namespace vexa_test {
namespace {

// Each test gets its own temporary folder with a "data" subfolder, a TestHost rooted at that
// folder, and an opener that lets OpenFileStream resolve runtime paths through the host.
class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test if the temporary folder could not be made; with an empty path, DataDir would
    // become "/data" at the file system root.
    ASSERT_FALSE(dir.Path().empty());
    // Only "data" is created, so RuntimePath names resolve inside it, while a subfolder such as
    // "no-such-folder" stays missing.
    std::filesystem::create_directories(DataDir());
  }
  std::string DataDir() const { return dir.Path() + "/data"; }
  std::string FilePath(const std::string& name) const { return DataDir() + "/" + name; }
  static String RuntimePath(const std::string& name) {
    return u"taliscor://data/" + FromLatin1(name);
  }

  // The fields must stay in this order: host is built from dir's path, and opener captures this to
  // reach host.
  TempDir dir;
  TestHost host{FromLatin1(dir.Path())};
  const FileOpener opener = [this](const String& path, const String& mode) {
    return host.OpenFile(path, mode);
  };
};

// The exists check shows that a rejected mode ("x", "rw" or empty) creates no file.
TEST_F(FileStreamTest, UnknownModeFailsWithoutTouchingTheFileSystem) {
  EXPECT_EQ(OpenFileStream(opener, RuntimePath("x.txt"), u"x"), nullptr);
  EXPECT_EQ(OpenFileStream(opener, RuntimePath("x.txt"), u"rw"), nullptr);
  EXPECT_EQ(OpenFileStream(opener, RuntimePath("x.txt"), u""), nullptr);
  EXPECT_FALSE(std::filesystem::exists(FilePath("x.txt")));
}

// A missing file yields nullptr and is not created; an existing seven-byte file opens at position
// 0 with length 7.
TEST_F(FileStreamTest, ReadModeNeedsAnExistingFile) {
  EXPECT_EQ(OpenFileStream(opener, RuntimePath("missing.txt"), u"r"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(FilePath("missing.txt")));
  ASSERT_TRUE(WriteFile(FilePath("seven.txt"), "1234567"));
  auto stream = OpenFileStream(opener, RuntimePath("seven.txt"), u"r");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Raw()->Length(), 7);
  EXPECT_EQ(stream->Raw()->Position(), 0);
  // A read-only stream takes no writes.
  EXPECT_THROW(stream->WriteText(u"x", u"utf8"), StreamWriteError);
}

// The length is already 0 right after opening, before any write, so truncation happens when the
// stream is opened.
TEST_F(FileStreamTest, WriteModeCreatesOrTruncates) {
  ASSERT_TRUE(WriteFile(FilePath("old.txt"), "old content"));
  auto stream = OpenFileStream(opener, RuntimePath("old.txt"), u"w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Raw()->Length(), 0);
  stream->WriteText(u"new", u"utf8");
  stream->Close();
  EXPECT_EQ(ReadFile(FilePath("old.txt")), "new");

  auto created = OpenFileStream(opener, RuntimePath("created.txt"), u"w");
  ASSERT_NE(created, nullptr);
  created->Close();
  EXPECT_EQ(ReadFile(FilePath("created.txt")), "");
}

TEST_F(FileStreamTest, UpdateModeCreatesMissingFileAndKeepsExistingContent) {
  auto created = OpenFileStream(opener, RuntimePath("u-new.txt"), u"u");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(std::filesystem::exists(FilePath("u-new.txt")));
  created->Close();

  ASSERT_TRUE(WriteFile(FilePath("u.txt"), "abcdef"));
  auto stream = OpenFileStream(opener, RuntimePath("u.txt"), u"u");
  ASSERT_NE(stream, nullptr);
  RawFileStream* host = stream->Raw();
  EXPECT_EQ(host->Position(), 0);
  EXPECT_EQ(host->Length(), 6);
  EXPECT_EQ(host->Eof(), 0);
  // Trace on "abcdef": writing "XY" at 0 moves the position to 2 and leaves the length at 6. The
  // read of up to 10 bytes then returns the 4 remaining bytes "cdef" and sets Eof. Writing "gh" at
  // 6 grows the file to 8 bytes: "XYcdefgh".
  stream->WriteText(u"XY", u"utf8");  // overwrites in place
  EXPECT_EQ(host->Position(), 2);
  EXPECT_EQ(host->Length(), 6);
  // Reading right after writing on the same stream continues where the write ended.
  DataBuffer buffer(10);
  EXPECT_EQ(host->Read(&buffer, 0, 10), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), 4), "cdef");
  EXPECT_EQ(host->Eof(), 1);
  stream->WriteText(u"gh", u"utf8");  // and writing after reading extends the file
  EXPECT_EQ(host->Length(), 8);
  stream->Close();
  EXPECT_EQ(ReadFile(FilePath("u.txt")), "XYcdefgh");
}

TEST_F(FileStreamTest, AppendModeStartsAtTheEnd) {
  ASSERT_TRUE(WriteFile(FilePath("ten.txt"), "0123456789"));
  auto stream = OpenFileStream(opener, RuntimePath("ten.txt"), u"a");
  ASSERT_NE(stream, nullptr);
  // The stream starts at the old length of 10 and is already at the end, so Eof is 1 before
  // anything is read.
  EXPECT_EQ(stream->Raw()->Position(), 10);
  EXPECT_EQ(stream->Raw()->Eof(), 1);
  stream->WriteText(u"AB", u"utf8");
  EXPECT_EQ(stream->Raw()->Length(), 12);
  stream->Close();
  EXPECT_EQ(ReadFile(FilePath("ten.txt")), "0123456789AB");

  // A missing file is created, as for "u".
  auto created = OpenFileStream(opener, RuntimePath("a-new.txt"), u"a");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Raw()->Position(), 0);
}

// An unknown root folder and a missing subfolder both fail, even in "w" mode, which would
// otherwise create the file.
TEST_F(FileStreamTest, PathsOutsideTheKnownFoldersCannotBeOpened) {
  EXPECT_EQ(OpenFileStream(opener, u"taliscor://other/x.txt", u"w"), nullptr);
  EXPECT_EQ(OpenFileStream(opener, RuntimePath("no-such-folder/x.txt"), u"w"), nullptr);
}

TEST_F(FileStreamTest, WriteTextEncodesEveryUnitOnItsOwn) {
  struct Case {
    const char* name;
    String text;
    std::string bytes;
  };
  // Every UTF-16 unit is encoded on its own, so the pair D83D DE00 becomes two three-byte
  // sequences (6 bytes) rather than one four-byte sequence. The position after the write equals
  // the byte count.
  const Case cases[] = {
      {"empty", u"", ""},
      {"ascii", u"QNT1\n", "QNT1\n"},
      {"two bytes", u"\u00e9", "\xC3\xA9"},
      {"three bytes", u"\u20ac", "\xE2\x82\xAC"},
      {"highest two-byte unit", u"\u07ff", "\xDF\xBF"},
      {"surrogate pair as two units", String{0xD83D, 0xDE00}, "\xED\xA0\xBD\xED\xB8\x80"},
      {"nul unit", String(1, u'\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = OpenFileStream(opener, RuntimePath("text.txt"), u"w");
    ASSERT_NE(stream, nullptr);
    // The encoding named does not matter: text is always written as UTF-8.
    stream->WriteText(c.text, u"ascii");
    EXPECT_EQ(stream->Raw()->Position(), static_cast<int>(c.bytes.size()));
    stream->Close();
    EXPECT_EQ(ReadFile(FilePath("text.txt")), c.bytes);
  }
}

TEST_F(FileStreamTest, ClosedStreamsAreEmptyAndRefuseWrites) {
  // A RawFileStream that was never opened reports Eof -1, and its Close, Seek, Write and Read all
  // return 0.
  RawFileStream never;
  EXPECT_EQ(never.Eof(), -1);
  EXPECT_EQ(never.Close(), 0);
  EXPECT_EQ(never.Seek(5), 0);
  DataBuffer buffer(4);
  EXPECT_EQ(never.Write(&buffer, 0, 4), 0);
  EXPECT_EQ(never.Read(&buffer, 0, 4), 0);

  auto stream = OpenFileStream(opener, RuntimePath("c.txt"), u"w");
  ASSERT_NE(stream, nullptr);
  stream->WriteText(u"abc", u"utf8");
  RawFileStream* host = stream->Raw();
  // Closing the raw stream directly leaves the outer stream holding it, so the next non-empty
  // write throws; "abc" is already in the file.
  EXPECT_EQ(host->Close(), 0);
  EXPECT_EQ(host->Length(), 0);
  EXPECT_EQ(host->Position(), 0);
  EXPECT_EQ(host->Eof(), -1);
  EXPECT_FALSE(stream->Sync());
  // A write that makes no progress throws, naming the stream.
  try {
    stream->WriteText(u"more", u"utf8");
    ADD_FAILURE() << "no StreamWriteError";
  } catch (const StreamWriteError& error) {
    EXPECT_EQ(error.Stream(), stream.get());
  }
  stream->Close();
  stream->Close();  // closing twice does nothing
  EXPECT_EQ(stream->Raw(), nullptr);
  EXPECT_NO_THROW(stream->WriteText(u"", u"utf8"));  // an empty text writes nothing
  EXPECT_EQ(ReadFile(FilePath("c.txt")), "abc");
}

TEST_F(FileStreamTest, SyncPutsWrittenBytesIntoTheFileBeforeClose) {
  auto stream = OpenFileStream(opener, RuntimePath("s.txt"), u"w");
  ASSERT_NE(stream, nullptr);
  stream->WriteText(u"saved", u"utf8");
  ASSERT_TRUE(stream->Sync());
  EXPECT_EQ(ReadFile(FilePath("s.txt")), "saved");
}

TEST_F(FileStreamTest, BufferRangesOutsideTheBufferAreCut) {
  auto stream = OpenFileStream(opener, RuntimePath("r.txt"), u"w");
  ASSERT_NE(stream, nullptr);
  DataBuffer buffer(4);
  buffer.PokeText(0, u"wxyz", u"ascii");
  RawFileStream* host = stream->Raw();
  // The buffer holds "wxyz". Offset 2 with count 100 is cut to the 2 bytes "yz". A negative
  // offset, an offset equal to the size, or a null buffer writes nothing.
  EXPECT_EQ(host->Write(&buffer, 2, 100), 2);
  EXPECT_EQ(host->Write(&buffer, -1, 2), 0);
  EXPECT_EQ(host->Write(&buffer, 4, 1), 0);
  EXPECT_EQ(host->Write(nullptr, 0, 1), 0);
  stream->Close();
  EXPECT_EQ(ReadFile(FilePath("r.txt")), "yz");
}

TEST(DataBuffer, PokeTextStoresWhatFitsAndReturnsTheWholeLength) {
  struct Case {
    const char* name;
    int size;
    int offset;
    String text;
    const char* encoding;
    int result;
    std::string stored;  // the buffer afterwards ('.' = untouched zero byte)
  };
  // The result is always the full encoded length, even when only part fits. For example, "hello"
  // at offset 8 in 10 bytes stores "he" and returns 5. In ASCII, U+0142 keeps its low byte 0x42,
  // 'B'.
  const Case cases[] = {
      {"utf8 cut at the end", 10, 8, u"hello", "utf8", 5, "........he"},
      {"utf8 multi-byte cut", 4, 2, u"\u20ac", "utf8", 3, "..\xE2\x82"},
      {"utf8 fits", 6, 1, u"a\u00e9b", "utf8", 4,
       ".a\xC3\xA9"
       "b."},
      {"ascii keeps the low 8 bits", 4, 0, u"A\u0142\u00e9", "ascii", 3, "AB\xE9."},
      {"ascii cut at the end", 3, 1, u"xyz", "ascii", 3, ".xy"},
      {"offset past the end", 4, 9, u"abc", "utf8", 3, "...."},
      {"negative offset", 4, -2, u"abc", "utf8", 3, "...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataBuffer buffer(c.size);
    EXPECT_EQ(buffer.PokeText(c.offset, c.text, FromLatin1(c.encoding)), c.result);
    std::string stored(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
    // Zero bytes are shown as '.' so that untouched bytes can be marked; none of the cases writes
    // a NUL itself.
    for (char& b : stored) {
      if (b == '\0') b = '.';
    }
    EXPECT_EQ(stored, c.stored);
  }
}

}  // namespace
}  // namespace vexa_test
