/*
 * Reads a file in blocks through a decoder into a UTF-16 unit buffer and serves lines from it.
 * After open, applyCharEncoding peeks at the first bytes to choose the decoder, and only then can
 * fill run. fill keeps the undecoded tail of each block in front of the next read. The readLine
 * overloads cut lines at line feeds and gather a line that crosses a block end. Read and decode
 * errors are stored and raised on every later fill, so the units decoded before the error are
 * delivered first.
 */
#include "input/TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Simd.h"

namespace Kavo {

namespace {

// Bytes of a multi-byte sequence that a block may leave for the next one (UTF-8: 3, UTF-16: 3).
constexpr std::size_t kMaxCarry = 4;

// First line feed in [p, end), or end.
const char16_t* findLineFeed(const char16_t* p, const char16_t* end) { return Simd::findFirstOf(p, end, u'\n'); }

}  // namespace

TextFileReader::TextFileReader(std::size_t blockSize)
    : blockSize_(blockSize == 0 ? 1 : blockSize), bytes_(blockSize_ + kMaxCarry), units_(blockSize_ + kMaxCarry) {}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileReader::open(const std::u16string& path) {
  // Reopening closes the previous descriptor. The decoder is kept, not reset.
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  fd_ = ::open(toFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // A directory can be opened read-only, so it is refused here.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  // Clears what is left from any previous file.
  carry_ = pos_ = end_ = 0;
  atEnd_ = false;
  error_ = nullptr;
  return true;
}

std::size_t TextFileReader::peekStart(unsigned char* out, std::size_t n) const {
  std::size_t got = 0;
  while (got < n) {
    // pread at offset got leaves the descriptor's offset alone, so fill still starts at byte 0.
    // The loop retries EINTR and short reads, and stops at end of file or on an error with the
    // count so far.
    const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

void TextFileReader::setDecoder(std::unique_ptr<CharDecoder> decoder) { decoder_ = std::move(decoder); }

bool TextFileReader::fill() {
  for (;;) {
    // A stored error is raised again on every call, before any further read.
    if (error_) std::rethrow_exception(error_);
    if (atEnd_ || fd_ < 0) return false;
    if (!decoder_) throw std::logic_error("No character encoding set for the data file");
    ssize_t got;
    do {
      // New bytes go after the carried tail, so a sequence split across blocks is decoded whole.
      got = ::read(fd_, bytes_.data() + carry_, blockSize_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      error_ = std::make_exception_ptr(std::runtime_error(std::string("Cannot read file: ") + std::strerror(errno)));
      // Loops back so the stored error is raised at the top.
      continue;
    }
    const std::size_t n = carry_ + static_cast<std::size_t>(got);
    // A read of zero bytes marks the last call, so the decoder must finish or refuse the carried
    // tail.
    const bool last = got == 0;
    const DecodeResult r = decoder_->decode(bytes_.data(), n, last, units_.data());
    pos_ = 0;
    end_ = r.written;
    // For example, n = 10 and consumed = 8 leave 2 bytes, which move to the front for the next
    // read.
    carry_ = n - r.consumed;
    if (carry_ > 0) std::memmove(bytes_.data(), bytes_.data() + r.consumed, carry_);
    if (r.error)
      error_ = r.error;  // raised once the units before it are used up
    else if (last)
      atEnd_ = true;
    // A block that yields no units, such as one holding only part of a sequence, reads again
    // instead of reporting the end.
    if (end_ > 0) return true;
  }
}

bool TextFileReader::readLine(std::u16string& line) {
  line.clear();
  return appendLine(line, false);
}

bool TextFileReader::readLine(std::u16string_view& line) {
  line = {};
  if (pos_ == end_ && !fill()) return false;
  const char16_t* begin = units_.data() + pos_;
  const char16_t* end = units_.data() + end_;
  const char16_t* lf = findLineFeed(begin, end);
  // Fast path: the line lies inside the current block, so it is viewed in place without a copy.
  if (lf != end) {
    line = std::u16string_view(begin, static_cast<std::size_t>(lf - begin));
    pos_ = static_cast<std::size_t>(lf - units_.data()) + 1;
    return true;
  }
  // The line runs past the block end, so its start is copied before appendLine refills units_ and
  // overwrites it. any = true keeps the line even if the file ends right there.
  spill_.assign(begin, end);
  pos_ = end_;
  appendLine(spill_, true);
  line = spill_;
  return true;
}

bool TextFileReader::appendLine(std::u16string& line, bool any) {
  for (;;) {
    // any is false only when nothing at all was appended at end of file. A bare line feed still
    // returns true through the branch below.
    if (pos_ == end_ && !fill()) return any;
    const char16_t* begin = units_.data() + pos_;
    const char16_t* end = units_.data() + end_;
    const char16_t* lf = findLineFeed(begin, end);
    line.append(begin, lf);
    if (lf != end) {
      pos_ = static_cast<std::size_t>(lf - units_.data()) + 1;
      return true;
    }
    pos_ = end_;
    any = true;
  }
}

namespace {

// "looks like UTF-16 ... set charEncoding=..." for a file that seems to be UTF-16 without byte order mark.
std::string bomlessUtf16Advice(CharEncoding guess) {
  return "looks like " + charEncodingDisplayName(guess) + " without a byte-order mark: set charEncoding=\"" +
         std::string(charEncodingAttributeText(guess)) + "\"";
}

}  // namespace

void applyCharEncoding(Log& log, TextFileReader& reader, std::string_view attributeText) {
  unsigned char first[64] = {};
  const std::size_t got = reader.peekStart(first, sizeof first);
  const CharEncoding guess = guessBomlessUtf16(first, got);
  CharEncoding encoding;
  if (attributeText == kAutodetect) {
    try {
      // A file shorter than 4 bytes is detected from zero bytes.
      encoding = detectCharEncoding(first, reader.fileSize() < 4 ? 0 : got);
    } catch (const std::logic_error& e) {
      // Without a UTF-16 guess, the detection error is raised unchanged.
      if (guess == CharEncoding::Unknown) throw;
      throw std::logic_error(std::string(e.what()) + " - the file " + bomlessUtf16Advice(guess));
    }
    log.CreateLogLine(LogLevel::Info) << "Detected character encoding " << charEncodingDisplayName(encoding);
  } else {
    encoding = parseCharEncoding(attributeText);
    log.CreateLogLine(LogLevel::Info) << "Using character encoding " << charEncodingDisplayName(encoding);
  }
  // The advice is logged only when the guess differs from the encoding actually chosen.
  if (guess != CharEncoding::Unknown && guess != encoding)
    log.CreateLogLine(LogLevel::Warning) << reader.path() << " " << bomlessUtf16Advice(guess);
  // Linux has no default ANSI code page for the user's locale: it is always unknown.
  if (encoding == CharEncoding::Windows1252)
    log.CreateLogLine(LogLevel::Warning)
        << "Cannot determine default code page for user locale - Unicode data file is recommended";
  reader.setDecoder(makeCharDecoder(encoding));
}

}  // namespace Kavo
