// The master log: owns the list of output streams, formats each line once and writes it to
// every stream under one lock, so lines never interleave and all streams see the same order.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log/BasicLog.h"
#include "log/IMasterLog.h"
#include "log/LogLevel.h"
#include "log/LogStream.h"

namespace Vessiklog {

class basic_masterlog : public IMasterLog {
 public:
  // Run under the master's lock after a line was written to the stream, in place of the flush
  // (the log file rotates here).
  using AfterWrite = std::function<void()>;

  int GetLevel() const override { return level_; }
  void SetLevel(int level) { level_ = level; }

  // Adds an output of the given kind (kConsoleOutput, kFileOutput, or kAllOutputs: it receives
  // every line); an empty stream pointer is ignored. Without an after-write action the stream is
  // flushed after every line.
  void AddStream(std::shared_ptr<LogStream> stream, AfterWrite after = {}, unsigned kind = kAllOutputs);

  void Write(const std::u16string& message, int level, const basic_log& source, unsigned outputs) override;

 private:
  struct Entry {
    std::shared_ptr<LogStream> stream;
    AfterWrite after;
    unsigned kind;
  };
  std::vector<Entry> streams_;  // in the order they were added
  std::mutex lock_;             // guards streams_ and serialises all output
  int level_ = kDefaultThreshold;
};

}  // namespace Vessiklog
