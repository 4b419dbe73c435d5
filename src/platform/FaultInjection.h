// Test-only fault injection for the file layer: makes the Nth file operation of a run fail with
// the error the operating system would give.
//
// The file layer (the database file shim of codec/CodecVfs.h, renameReplacing, removeFile and
// writeWholeFile of platform/FileSystem.h) calls FaultInjection::check() before each operation it
// hands to the operating system. check() returns 0 (go on) or the errno the operation must fail
// with; the caller then reports what the real call reports for that errno, without calling
// through.
//
// Disarmed, the default and the state of every real run, check() is one relaxed atomic load.
// Only test programs arm a plan. Armed, every check() counts one operation (1-based over the
// whole process until the next arm()); with plan.failAt = N > 0:
//   FaultMode::Once        only operation N fails (a transient fault: does the run recover or
//                          end cleanly?);
//   FaultMode::FromThenOn  operation N and every later one fail (a disk that stays full, a device
//                          that stays broken).
// failAt = 0 only counts: how many operations a clean run makes.
//
// The errno of a failing operation depends on its kind and on the plan's FaultErrors
// (faultErrno below).
#pragma once

#include <atomic>
#include <cstdint>

namespace Kavo {

// The kinds of file operation the file layer asks about.
enum class FileOp : std::uint8_t {
  Open,      // open or create a file
  Read,
  Write,
  Sync,
  Truncate,
  Stat,      // size, existence, the path's parts
  Lock,      // take, release or test a lock
  Delete,
  Rename,
};
inline constexpr int kFileOpCount = 9;

// "Open", "Read", ...
const char* fileOpName(FileOp op);

enum class FaultErrors : std::uint8_t {
  // A full disk: ENOSPC for what needs space (open, write, sync, rename), ENOLCK for a lock (no
  // lock available), EIO for the rest.
  NoSpace,
  // A failing device: EIO for every operation.
  Io,
};

enum class FaultMode : std::uint8_t { Once, FromThenOn };

struct FaultPlan {
  std::uint64_t failAt = 0;  // 1-based number of the first failing operation; 0 counts only
  FaultErrors errors = FaultErrors::Io;
  FaultMode mode = FaultMode::Once;
};

// The errno an operation of kind `op` fails with under `errors`.
int faultErrno(FaultErrors errors, FileOp op);

// What an armed plan has seen since arm().
struct FaultReport {
  std::uint64_t operations = 0;  // operations counted
  std::uint64_t failures = 0;    // operations made to fail
  FileOp firstFailedOp = FileOp::Open;  // meaningful when failures > 0
  int firstErrno = 0;                   // meaningful when failures > 0
  std::uint64_t byOp[kFileOpCount] = {};  // operations counted per kind
};

namespace FaultInjection {

namespace detail {
inline std::atomic<bool> armed{false};
int checkArmed(FileOp op);
}  // namespace detail

// 0 when the operation may go on, else the errno it must fail with.
inline int check(FileOp op) {
  if (!detail::armed.load(std::memory_order_relaxed)) [[likely]] return 0;
  return detail::checkArmed(op);
}

// Arms `plan` and starts counting from zero.
void arm(const FaultPlan& plan);
// Stops counting and failing; the report stays readable.
void disarm();
FaultReport report();

}  // namespace FaultInjection
}  // namespace Kavo
