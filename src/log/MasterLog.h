// The master log: owns the list of output streams, formats each line once and writes it to
// every stream under one lock, so lines never interleave and all streams see the same order.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log/BasicLog.h"
#include "log/DefaultFormatter.h"
#include "log/IMasterLog.h"
#include "log/LogStream.h"

namespace Vessiklog {

template <class CharT, class Formatter>
class basic_masterlog : public IMasterLog<CharT> {
 public:
  using AfterWrite = std::function<void()>;
  using BeforeWrite = std::function<void(LogStream&, int)>;

  int GetLevel() const override { return level_; }
  void SetLevel(int level) { level_ = level; }

  // Adds an output; an empty stream pointer is ignored. Without an after-write action the
  // stream is flushed after every line.
  void AddStream(std::shared_ptr<LogStream> stream, AfterWrite after = {}, BeforeWrite before = {}) {
    if (!stream) return;
    std::lock_guard<std::mutex> guard(lock_);
    streams_.push_back(Entry{std::move(stream), std::move(after), std::move(before)});
  }

  void Write(const std::basic_string<CharT>& message, int level, const basic_log<CharT>& source) override;

 private:
  struct Entry {
    std::shared_ptr<LogStream> stream;
    AfterWrite after;
    BeforeWrite before;
  };
  std::vector<Entry> streams_;
  std::mutex lock_;
  int level_ = 3;
};

template <class CharT, class Formatter>
void basic_masterlog<CharT, Formatter>::Write(const std::basic_string<CharT>& message, int level,
                                              const basic_log<CharT>& source) {
  std::basic_string<CharT> line = Formatter::Format(message, level, source.GetName());
  std::lock_guard<std::mutex> guard(lock_);
  for (Entry& e : streams_) {
    if (e.before) e.before(*e.stream, level);
    e.stream->write(line);
    if (e.after)
      e.after();
    else
      e.stream->flush();
  }
}

}  // namespace Vessiklog
