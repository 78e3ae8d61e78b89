/*
 * Puts the framework's ByteStream interface over RawFileStream. FileStream owns the raw stream and
 * drops it on Close, after which Write returns 0 and Sync returns false.
 */
#include "runtime/stream.h"

#include <utility>

ByteStream::~ByteStream() = default;

void ByteStream::WriteText(const String& text, const String& /*encoding*/) {
  DataBuffer buffer(static_cast<int>(3 * text.size()));
  int n = buffer.PokeText(0, text, u"utf8");
  int offset = 0;
  // Writes repeat until every encoded byte is out. A call returning 0 or less throws, so a closed
  // stream throws instead of looping forever.
  while (n > 0) {
    const int written = Write(&buffer, offset, n);
    if (written <= 0) throw StreamWriteError(this);
    offset += written;
    n -= written;
  }
}

FileStream::FileStream(std::unique_ptr<RawFileStream> stream) : stream(std::move(stream)) {}

FileStream::~FileStream() = default;

int FileStream::Write(DataBuffer* buffer, int offset, int count) {
  return stream ? stream->Write(buffer, offset, count) : 0;
}

void FileStream::Close() {
  if (!stream) return;
  stream->Close();
  stream.reset();
}

bool FileStream::Sync() {
  return stream && stream->Sync();
}

std::unique_ptr<FileStream> OpenFileStream(const FileOpener& opener, const String& path,
                                           const String& mode) {
  auto host = std::make_unique<RawFileStream>();
  const bool append = mode == u"a";
  // "a" is opened as "u" and moved to the end here.
  if (!host->Open(opener, path, append ? String(u"u") : mode)) return nullptr;
  if (append) host->Seek(host->Length());
  return std::make_unique<FileStream>(std::move(host));
}
