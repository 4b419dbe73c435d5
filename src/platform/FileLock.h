// An exclusive lock that one process holds on a lock file for as long as the object lives.
//
// The lock is the kernel's (flock): it goes with the process however that ends, so a killed
// holder never blocks the next one; a lock file left behind by a killed holder is simply locked
// again. The holder removes the lock file when it lets go.
#pragma once

#include <string>

namespace Kavo {

class FileLock {
 public:
  enum class State {
    Held,          // this object holds the lock
    HeldElsewhere, // another process holds it
    Unavailable,   // the lock file cannot be created or locked (e.g. a read-only folder)
  };

  // Tries once, without waiting, to lock `path` (created when missing).
  explicit FileLock(const std::u16string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  // errno of the failure when Unavailable.
  int error() const { return error_; }

 private:
  std::string path_;  // the file name's bytes
  int fd_ = -1;
  State state_ = State::Unavailable;
  int error_ = 0;
};

}  // namespace Kavo
