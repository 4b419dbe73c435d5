#include "log/LogFileStream.h"

#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace Vessiklog {

namespace {

// CR LF, 80 characters alternating U+2726 and U+2727, CR LF CR LF.
std::u16string separatorBlock() {
  std::u16string s = u"\r\n";
  for (int i = 0; i < 80; ++i) s += (i % 2 == 0) ? u'\u2726' : u'\u2727';
  s += u"\r\n\r\n";
  return s;
}

}  // namespace

basic_logfilestream<char16_t>::basic_logfilestream(const std::u16string& base, std::uint32_t maxSize,
                                                   bool writeSeparator, const std::u16string& latestSuffix,
                                                   const std::u16string& oldSuffix)
    : latestPath_(base + latestSuffix), oldPath_(base + oldSuffix), maxSize_(maxSize) {
  open();
  if (!file_) throw std::runtime_error("Unable to open log file " + Kavo::toNarrow(latestPath_) + " for writing");
  if (writeSeparator) write(separatorBlock());
}

basic_logfilestream<char16_t>::~basic_logfilestream() { close(); }

void basic_logfilestream<char16_t>::open() {
  file_ = std::fopen(Kavo::toNativePath(latestPath_).c_str(), "ab");
  if (!file_) return;
  std::fseek(file_, 0, SEEK_END);
  if (std::ftell(file_) == 0) std::fwrite("\xEF\xBB\xBF", 1, 3, file_);
}

void basic_logfilestream<char16_t>::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void basic_logfilestream<char16_t>::write(const std::u16string& text) {
  if (!file_) return;
  utf8_ = Kavo::toNarrow(text);
  std::fwrite(utf8_.data(), 1, utf8_.size(), file_);
}

void basic_logfilestream<char16_t>::flush() {
  if (file_) std::fflush(file_);
}

void basic_logfilestream<char16_t>::Rotate() {
  if (file_) {
    long position = std::ftell(file_);
    if (position >= 0 && static_cast<unsigned long>(position) > maxSize_.load() && Kavo::removeFile(oldPath_)) {
      close();
      if (Kavo::renameReplacing(latestPath_, oldPath_)) open();
    }
  }
  flush();
}

}  // namespace Vessiklog
