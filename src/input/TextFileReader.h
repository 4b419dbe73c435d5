// Reads a data file line by line as UTF-16 text. The file is read in large blocks, each block is
// decoded at once, and lines are cut at U+000A, which is removed; a carriage return before it and
// a byte order mark at the start stay in the line. Reading a line allocates nothing once the line
// buffer has grown to the longest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/CharDecoders.h"
#include "log/KavoLog.h"

namespace Kavo {

class TextFileReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 256 * 1024;

  // blockSize: bytes read and decoded at a time (tests use tiny blocks to cut sequences).
  explicit TextFileReader(std::size_t blockSize = kDefaultBlockSize);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens the file for reading from its start. False when it cannot be opened.
  bool open(const std::u16string& path);
  bool isOpen() const { return fd_ >= 0; }
  // The path given to open.
  const std::u16string& path() const { return path_; }

  // Size of the open file in bytes, taken when it was opened.
  std::uint64_t fileSize() const { return fileSize_; }

  // Copies up to n bytes from the start of the file into out without moving the read position;
  // returns the number copied.
  std::size_t peekStart(unsigned char* out, std::size_t n) const;

  // Sets the decoder; must be called before the first readLine.
  void setDecoder(std::unique_ptr<CharDecoder> decoder);

  // The file was read as another encoding, but what was decoded so far looks like UTF-8
  // (CharDecoder::looksLikeUtf8).
  bool looksLikeUtf8() const { return decoder_ && decoder_->looksLikeUtf8(); }

  // Reads the next line into `line` (its capacity is reused). False at the end of the file when
  // no character is left; a last line without line feed is still returned. A malformed sequence
  // raises the decoder's exception when the line that holds it is read (lines before it are
  // delivered); from then on every call raises it again. A failing read of the file raises
  // std::runtime_error.
  bool readLine(std::u16string& line);
  // The same without copying: `line` views the reader's buffers and stays valid until the next
  // call. Only a line that runs over the end of a decoded block is gathered in a buffer.
  bool readLine(std::u16string_view& line);

 private:
  bool fill();
  // Appends the units up to the next line feed to line; `any`: the line has units already.
  bool appendLine(std::u16string& line, bool any);

  int fd_ = -1;
  std::u16string path_;
  std::uint64_t fileSize_ = 0;
  std::size_t blockSize_;
  std::unique_ptr<CharDecoder> decoder_;
  std::vector<unsigned char> bytes_;  // a block plus the unconsumed tail of the one before
  std::size_t carry_ = 0;             // unconsumed bytes at the front of bytes_
  std::vector<char16_t> units_;       // decoded units of the current block
  std::size_t pos_ = 0, end_ = 0;     // unread units_[pos_, end_)
  std::u16string spill_;              // a line that spans two blocks, for the view readLine
  bool atEnd_ = false;
  std::exception_ptr error_;
};

// Chooses the decoder of a data file from the `charEncoding` attribute text: "Autodetect" detects
// it from the first four bytes and logs "Detected character encoding " + name; any other text
// must be an encoding name and logs "Using character encoding " + name. UTF-32 is refused with
// std::logic_error "This encoding is not currently supported". For Windows-1252 a warning says
// that the user locale's code page is unknown and a Unicode data file is recommended.
// A file whose first 64 bytes look like UTF-16 without a byte order mark (guessBomlessUtf16) but
// that is read as something else gets a Warning right after the encoding line, "<path> looks like
// UTF-16 (little-endian) without a byte-order mark: set charEncoding="UTF-16LE""; when detection
// fails on such a file, that advice follows "Cannot detect encoding type - " in the error.
void applyCharEncoding(Log& log, TextFileReader& reader, std::string_view attributeText);

}  // namespace Kavo
