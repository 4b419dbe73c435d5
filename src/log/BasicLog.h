// The log front end: a name, a threshold and one line buffer per thread. CreateLogLine hands out
// a LogLine; inserting pieces into it builds one message, and its destruction emits the message
// (with CR LF appended) to the master log.
#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "log/IMasterLog.h"
#include "log/LogLevel.h"
#include "platform/Text.h"

namespace Vessiklog {

class basic_log;

// One line under construction in the calling thread's buffer. Only one line per thread should be
// open at a time: two open lines of one thread share the buffer.
class LogLine {
 public:
  LogLine(std::u16string* buffer, basic_log* owner, int level, bool enabled, unsigned outputs = kAllOutputs)
      : buffer_(buffer), owner_(owner), level_(level), enabled_(enabled), outputs_(outputs) {}
  LogLine(LogLine&& other) noexcept
      : buffer_(other.buffer_),
        owner_(other.owner_),
        level_(other.level_),
        enabled_(other.enabled_),
        outputs_(other.outputs_) {
    other.enabled_ = false;
  }
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;
  ~LogLine();

  // False when the level is above the threshold: insertions do nothing and nothing is emitted,
  // so a caller may skip building an expensive message.
  bool enabled() const { return enabled_; }

  // Wide text: appended unchanged.
  LogLine& operator<<(std::u16string_view text) {
    if (enabled_) buffer_->append(text);
    return *this;
  }
  LogLine& operator<<(const std::u16string& text) { return *this << std::u16string_view(text); }
  LogLine& operator<<(const char16_t* text) { return *this << std::u16string_view(text); }
  LogLine& operator<<(char16_t c) {
    if (enabled_) buffer_->push_back(c);
    return *this;
  }
  // Narrow text (messages and exception texts, UTF-8): converted to UTF-16.
  LogLine& operator<<(std::string_view text) {
    if (enabled_) buffer_->append(Kavo::toWide(text));
    return *this;
  }
  LogLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
  LogLine& operator<<(const char* text) { return *this << std::string_view(text); }
  // Numbers in their default decimal form.
  template <class N>
    requires std::is_arithmetic_v<N> && (!std::same_as<N, char16_t>) && (!std::same_as<N, char>) &&
             (!std::same_as<N, bool>)
  LogLine& operator<<(N number) {
    if (enabled_) buffer_->append(Kavo::widenBytes(std::to_string(number)));
    return *this;
  }

 private:
  std::u16string* buffer_;
  basic_log* owner_;
  int level_;
  bool enabled_;
  unsigned outputs_;  // the kinds of output the line goes to (LogLevel.h)
};

class basic_log {
 public:
  // Throws std::invalid_argument "Invalid MasterLog passed to basic_log" for an empty master.
  basic_log(std::shared_ptr<IMasterLog> master, std::u16string name);
  basic_log(const basic_log&) = delete;
  basic_log& operator=(const basic_log&) = delete;

  // A line at level, enabled when level is at or below the threshold (the own level, or the
  // master's threshold while the own level is kFollowMaster). outputs: the kinds of output it
  // goes to (kConsoleOutput, kFileOutput; LogLevel.h); every output unless told otherwise.
  LogLine CreateLogLine(int level, unsigned outputs = kAllOutputs);

  // Own threshold; kFollowMaster (the initial value) lets the master's threshold apply.
  void SetLevel(int level) { level_ = level; }
  const std::u16string& GetName() const { return name_; }

 private:
  friend class LogLine;
  void Emit(const std::u16string& text, int level, unsigned outputs) { master_->Write(text, level, *this, outputs); }

  std::u16string name_;
  std::shared_ptr<IMasterLog> master_;
  std::mutex lock_;  // guards buffers_
  std::unordered_map<unsigned, std::u16string> buffers_;  // by thread id, kept for the front end's life
  int level_ = kFollowMaster;
};

inline LogLine::~LogLine() {
  if (!enabled_) return;
  buffer_->append(u"\r\n");
  try {
    owner_->Emit(*buffer_, level_, outputs_);
  } catch (...) {
    // A failing output must not end the program from a destructor.
  }
  buffer_->clear();
}

}  // namespace Vessiklog
