/*
 * Writes log text to the latest file, converting each UTF-16 write to UTF-8. The file is renamed
 * to the old file once it has grown past the size limit. AddFileStream registers Rotate as the
 * master's after-write action, so the size check and the flush follow each line.
 */
#include "log/LogFileStream.h"

#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace Vessiklog {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr int kSeparatorStars = 80;

// CR LF, kSeparatorStars characters alternating U+2726 and U+2727, CR LF CR LF.
std::u16string separatorBlock() {
  std::u16string s = u"\r\n";
  for (int i = 0; i < kSeparatorStars; ++i) s += (i % 2 == 0) ? u'\u2726' : u'\u2727';
  s += u"\r\n\r\n";
  return s;
}

}  // namespace

basic_logfilestream::basic_logfilestream(const std::u16string& base, std::uint32_t maxSize)
    : latestPath_(base + kLatestSuffix), oldPath_(base + kOldSuffix), maxSize_(maxSize) {
  open();
  if (!file_) throw std::runtime_error("Unable to open log file " + Kavo::toNarrow(latestPath_) + " for writing");
  write(separatorBlock());
}

basic_logfilestream::~basic_logfilestream() { close(); }

void basic_logfilestream::open() {
  file_ = std::fopen(Kavo::toNativePath(latestPath_).c_str(), "ab");
  if (!file_) return;
  // Seeking to the end first means ftell reports the true file size, so only a new or empty file
  // gets the leading bytes.
  std::fseek(file_, 0, SEEK_END);
  if (std::ftell(file_) == 0) std::fwrite(kUtf8Bom, 1, sizeof kUtf8Bom - 1, file_);
}

void basic_logfilestream::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void basic_logfilestream::write(const std::u16string& text) {
  if (!file_) return;
  utf8_ = Kavo::toNarrow(text);
  std::fwrite(utf8_.data(), 1, utf8_.size(), file_);
}

void basic_logfilestream::flush() {
  if (file_) std::fflush(file_);
}

void basic_logfilestream::Rotate() {
  if (file_) {
    long position = std::ftell(file_);
    // The comparison is strict: with maxSize 1000, position 1000 keeps the file and 1001 rotates
    // it.
    if (position >= 0 && static_cast<unsigned long>(position) > maxSize_.load() && Kavo::removeFile(oldPath_)) {
      close();
      // When the rename or the reopen fails, file_ stays null and write and flush do nothing from
      // then on.
      if (Kavo::renameReplacing(latestPath_, oldPath_)) open();
    }
  }
  flush();
}

std::shared_ptr<basic_logfilestream> AddFileStream(basic_masterlog& master, const std::u16string& base,
                                                   std::uint32_t maxSize) {
  auto stream = std::make_shared<basic_logfilestream>(base, maxSize);
  // The lambda captures only a raw pointer; the master's entry also holds the shared pointer, so
  // the stream lives as long as the lambda does.
  basic_logfilestream* raw = stream.get();
  master.AddStream(stream, [raw] { raw->Rotate(); }, kFileOutput);
  return stream;
}

}  // namespace Vessiklog
