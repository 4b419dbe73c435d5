#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FaultInjection.h"
#include "platform/Text.h"

namespace Kavo {

FileLock::FileLock(const std::u16string& path) : path_(toNativePath(path)) {
  // A holder removes the file before it lets go, so a lock won on a file that is no longer (or no
  // longer this file) at the path proves nothing: try again on the file that is there now.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (int fault = FaultInjection::check(FileOp::Open)) {
      error_ = fault;
      return;
    }
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd == -1) {
      error_ = errno;
      return;
    }
    const int fault = FaultInjection::check(FileOp::Lock);
    if (fault != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error_ = fault != 0 ? fault : errno;
      ::close(fd);
      state_ = error_ == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
      return;
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      fd_ = fd;
      state_ = State::Held;
      return;
    }
    ::close(fd);
  }
  error_ = EAGAIN;
}

FileLock::~FileLock() {
  if (fd_ == -1) return;
  // While still locked: nobody can win a lock on it any more. A file left behind is locked and
  // removed by the next holder.
  if (FaultInjection::check(FileOp::Delete) == 0) ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace Kavo
