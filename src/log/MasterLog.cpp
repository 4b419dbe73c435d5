/*
 * Each line is formatted once outside the lock, then written under the lock to the matching
 * streams in the order they were added.
 */
#include "log/MasterLog.h"

#include "log/DefaultFormatter.h"

namespace Vessiklog {

void basic_masterlog::AddStream(std::shared_ptr<LogStream> stream, AfterWrite after, unsigned kind) {
  if (!stream) return;
  std::lock_guard<std::mutex> guard(lock_);
  streams_.push_back(Entry{std::move(stream), std::move(after), kind});
}

void basic_masterlog::Write(const std::u16string& message, int level, const basic_log& source,
                            unsigned outputs) {
  std::u16string line = DefaultFormatter::Format(message, level, source.GetName());
  std::lock_guard<std::mutex> guard(lock_);
  for (Entry& e : streams_) {
    // A line sent with kFileOutput skips a stream added as kConsoleOutput, since 2 & 1 is 0.
    if ((e.kind & outputs) == 0) continue;
    e.stream->write(line);
    if (e.after)
      e.after();
    else
      e.stream->flush();
  }
}

}  // namespace Vessiklog
