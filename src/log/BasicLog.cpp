/*
 * Builds log lines for the front end, choosing each line's threshold and the calling thread's
 * reusable buffer.
 */
#include "log/BasicLog.h"

#include <stdexcept>

#include "log/DefaultFormatter.h"

namespace Vessiklog {

basic_log::basic_log(std::shared_ptr<IMasterLog> master, std::u16string name)
    : name_(std::move(name)), master_(std::move(master)) {
  if (!master_) throw std::invalid_argument("Invalid MasterLog passed to basic_log");
}

LogLine basic_log::CreateLogLine(int level, unsigned outputs) {
  int threshold = level_ == kFollowMaster ? master_->GetLevel() : level_;
  unsigned id = currentThreadId();
  std::u16string* buffer;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The lock covers only the lookup. The pointer stays valid because unordered_map never moves
    // elements on rehash, and no entry is erased.
    buffer = &buffers_[id];
  }
  return LogLine(buffer, this, level, threshold >= level, outputs);
}

}  // namespace Vessiklog
