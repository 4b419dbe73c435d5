// The log front end: a name, a threshold and one line buffer per thread. CreateLogLine hands out
// a LogLine; inserting pieces into it builds one message, and its destruction emits the message
// (with CR LF appended) to the master log.
#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "log/DefaultFormatter.h"
#include "log/IMasterLog.h"
#include "log/LogLevel.h"
#include "platform/Text.h"

namespace Vessiklog {

template <class CharT>
class basic_log;

template <class CharT>
class LogLine {
 public:
  LogLine(std::basic_string<CharT>* buffer, basic_log<CharT>* owner, int level, bool enabled)
      : buffer_(buffer), owner_(owner), level_(level), enabled(enabled) {}
  LogLine(LogLine&& other) noexcept
      : buffer_(other.buffer_), owner_(other.owner_), level_(other.level_), enabled(other.enabled) {
    other.enabled = false;
  }
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;
  ~LogLine() {
    if (!enabled) return;
    buffer_->append(u"\r\n");
    try {
      owner_->Emit(*buffer_, level_);
    } catch (...) {
      // A failing output must not end the program from a destructor.
    }
    buffer_->clear();
  }

  // Wide text: appended unchanged.
  LogLine& operator<<(std::basic_string_view<CharT> text) {
    if (enabled) buffer_->append(text);
    return *this;
  }
  LogLine& operator<<(const std::basic_string<CharT>& text) { return *this << std::basic_string_view<CharT>(text); }
  LogLine& operator<<(const CharT* text) { return *this << std::basic_string_view<CharT>(text); }
  LogLine& operator<<(CharT c) {
    if (enabled) buffer_->push_back(c);
    return *this;
  }
  // Narrow text (messages and exception texts, UTF-8): converted to UTF-16.
  LogLine& operator<<(std::string_view text) {
    if (enabled) buffer_->append(Kavo::toWide(text));
    return *this;
  }
  LogLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
  LogLine& operator<<(const char* text) { return *this << std::string_view(text); }
  // Numbers in their default decimal form.
  template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, CharT> &&
                                          !std::is_same_v<N, char> && !std::is_same_v<N, bool>,
                                      int> = 0>
  LogLine& operator<<(N number) {
    if (enabled) buffer_->append(Kavo::widenBytes(std::to_string(number)));
    return *this;
  }

 private:
  std::basic_string<CharT>* buffer_;
  basic_log<CharT>* owner_;
  int level_;

 public:
  bool enabled;
};

template <class CharT>
class basic_log {
 public:
  basic_log(std::shared_ptr<IMasterLog<CharT>> master, std::basic_string<CharT> name)
      : name_(std::move(name)), master_(std::move(master)) {
    if (!master_) throw std::invalid_argument("Invalid MasterLog passed to basic_log");
  }
  basic_log(const basic_log&) = delete;
  basic_log& operator=(const basic_log&) = delete;

  LogLine<CharT> CreateLogLine(int level) {
    int threshold = level_ == 1000 ? master_->GetLevel() : level_;
    unsigned id = currentThreadId();
    std::basic_string<CharT>* buffer;
    {
      std::lock_guard<std::mutex> guard(lock_);
      buffer = &buffers_[id];
    }
    return LogLine<CharT>(buffer, this, level, threshold >= level);
  }

  // Own threshold; 1000 means the master's threshold applies.
  void SetLevel(int level) { level_ = level; }
  int GetLevel() const { return level_; }
  const std::basic_string<CharT>& GetName() const { return name_; }

  void Emit(const std::basic_string<CharT>& text, int level) { master_->Write(text, level, *this); }

 private:
  std::basic_string<CharT> name_;
  std::shared_ptr<IMasterLog<CharT>> master_;
  std::mutex lock_;
  std::unordered_map<unsigned, std::basic_string<CharT>> buffers_;
  int level_ = 1000;
};

}  // namespace Vessiklog
