/*
 * Keeps one process-wide plan and report behind a mutex. check() in the header skips all of this
 * while disarmed, and checkArmed counts and decides under the lock. arm() replaces the plan and
 * zeroes the report before raising the flag. disarm() lowers the flag only, so report() still
 * returns what was counted.
 */
#include "platform/FaultInjection.h"

#include <cerrno>
#include <mutex>

namespace Kavo {

namespace {

// The armed path is for tests only; a lock keeps plan and report consistent.
std::mutex gMutex;
FaultPlan gPlan;
FaultReport gReport;

}  // namespace

const char* fileOpName(FileOp op) {
  switch (op) {
    case FileOp::Open: return "Open";
    case FileOp::Read: return "Read";
    case FileOp::Write: return "Write";
    case FileOp::Sync: return "Sync";
    case FileOp::Truncate: return "Truncate";
    case FileOp::Stat: return "Stat";
    case FileOp::Lock: return "Lock";
    case FileOp::Delete: return "Delete";
    case FileOp::Rename: return "Rename";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

int faultErrno(FaultErrors errors, FileOp op) {
  if (errors == FaultErrors::Io) return EIO;
  switch (op) {
    case FileOp::Open:
    case FileOp::Write:
    case FileOp::Sync:    // delayed allocation shows at fsync
    case FileOp::Rename:  // a directory that must grow
      return ENOSPC;
    case FileOp::Lock:
      return ENOLCK;
    default:
      return EIO;
  }
}

namespace FaultInjection {

int detail::checkArmed(FileOp op) {
  std::lock_guard<std::mutex> lock(gMutex);
  // check() read the flag without the lock, so a disarm() between that load and this lock still
  // wins, and the operation is not counted.
  if (!armed.load(std::memory_order_relaxed)) return 0;  // disarmed meanwhile
  const std::uint64_t number = ++gReport.operations;
  ++gReport.byOp[static_cast<int>(op)];
  // With failAt = 3, operations 1 and 2 go on and 3 fails. Operation 4 goes on under Once (next
  // line) but fails under FromThenOn.
  if (gPlan.failAt == 0 || number < gPlan.failAt) return 0;
  if (number > gPlan.failAt && gPlan.mode == FaultMode::Once) return 0;
  const int error = faultErrno(gPlan.errors, op);
  // Only the first failure sets firstFailedOp and firstErrno; later ones just add to the count.
  if (gReport.failures++ == 0) {
    gReport.firstFailedOp = op;
    gReport.firstErrno = error;
  }
  return error;
}

void arm(const FaultPlan& plan) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPlan = plan;
  gReport = FaultReport{};
  detail::armed.store(true, std::memory_order_relaxed);
}

void disarm() {
  std::lock_guard<std::mutex> lock(gMutex);
  detail::armed.store(false, std::memory_order_relaxed);
}

FaultReport report() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gReport;
}

}  // namespace FaultInjection
}  // namespace Kavo
