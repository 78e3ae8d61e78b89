// Framework streams: the application writes files through FileStream, text always as UTF-8.
#pragma once

#include <memory>

#include "runtime/data_buffer.h"
#include "runtime/file_stream.h"
#include "runtime/runtime_error.h"
#include "runtime/text.h"

class ByteStream {
 public:
  virtual ~ByteStream();
  virtual int Write(DataBuffer* buffer, int offset, int count) = 0;
  virtual void Close() = 0;

  // Writes the text as UTF-8 whatever the encoding named; throws StreamWriteError when a
  // write makes no progress (for instance on a closed stream). An empty text writes nothing.
  void WriteText(const String& text, const String& encoding);
};

class FileStream : public ByteStream {
 public:
  explicit FileStream(std::unique_ptr<RawFileStream> stream);
  ~FileStream() override;

  int Write(DataBuffer* buffer, int offset, int count) override;
  // Closes the file; closing a closed stream does nothing.
  void Close() override;

  // Flushes what was written and waits until it is on the storage device (for writing a file
  // safely before it replaces another). False when the stream is closed or this fails.
  bool Sync();

  // The host stream, or none once closed.
  RawFileStream* Raw() const { return stream.get(); }

 private:
  std::unique_ptr<RawFileStream> stream;
};

// A stream that failed; the stream is not owned.
class StreamError : public ThrowableObject {
 public:
  explicit StreamError(ByteStream* stream) : stream(stream) {}
  ByteStream* Stream() const { return stream; }

 private:
  ByteStream* stream;
};

class StreamWriteError : public StreamError {
 public:
  using StreamError::StreamError;
};

// Opens a file stream on a runtime path ("taliscor://data/..."; not prefixed with the data
// folder) through the opener with mode "r", "w", "u" or "a" (positioned at the end). None when
// the mode is unknown or the file cannot be opened.
std::unique_ptr<FileStream> OpenFileStream(const FileOpener& opener, const String& path,
                                           const String& mode);
