/*
 * Tests the fault points on their own: an armed plan, given a 1-based operation number, an errno
 * kind and a mode, makes check() fail that operation, either just once or for it and every later
 * one. A report counts the operations by kind and records the first failure. Disarming stops both
 * failing and counting but keeps the last report, and arming again starts the count from zero.
 */
#include "platform/FaultInjection.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::FaultErrors;
using Kavo::FaultMode;
using Kavo::FaultPlan;
using Kavo::FileOp;
namespace FaultInjection = Kavo::FaultInjection;

class FaultInjectionTest : public ::testing::Test {
 protected:
  // Disarm after each test so that a plan still armed cannot fail file operations in later tests.
  void TearDown() override { FaultInjection::disarm(); }
};

TEST_F(FaultInjectionTest, PlansFailTheirOperationsWithTheErrorOfTheirKind) {
  // Write appears twice so that byOp can be checked at 2. failAt 0 only counts, and failAt 6 lies
  // past the five operations, so it never fails. A full-disk plan fails a lock with ENOLCK and
  // every other kind with ENOSPC.
  const std::vector<FileOp> ops = {FileOp::Read, FileOp::Write, FileOp::Write, FileOp::Lock, FileOp::Rename};
  struct Case {
    const char* name;
    FaultPlan plan;
    std::vector<int> results;  // check() of each operation
  } cases[] = {
      {"counting only", {0, FaultErrors::Io, FaultMode::FromThenOn}, {0, 0, 0, 0, 0}},
      {"once", {3, FaultErrors::Io, FaultMode::Once}, {0, 0, EIO, 0, 0}},
      {"from then on, full disk", {2, FaultErrors::NoSpace, FaultMode::FromThenOn}, {0, ENOSPC, ENOSPC, ENOLCK, ENOSPC}},
      {"from then on, failing device", {4, FaultErrors::Io, FaultMode::FromThenOn}, {0, 0, 0, EIO, EIO}},
      {"past the last operation", {6, FaultErrors::Io, FaultMode::Once}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultInjection::arm(c.plan);
    std::vector<int> results;
    for (FileOp op : ops) results.push_back(FaultInjection::check(op));
    EXPECT_EQ(results, c.results);

    const Kavo::FaultReport report = FaultInjection::report();
    EXPECT_EQ(report.operations, ops.size());
    EXPECT_EQ(report.byOp[static_cast<int>(FileOp::Write)], 2u);
    std::uint64_t failures = 0;
    for (int r : c.results) failures += r != 0;
    EXPECT_EQ(report.failures, failures);
    if (failures > 0) {
      // failAt counts from 1: for the "once" case, 3 picks ops[2], the second Write, whose result
      // is EIO.
      EXPECT_EQ(report.firstFailedOp, ops[c.plan.failAt - 1]);
      EXPECT_EQ(report.firstErrno, c.results[c.plan.failAt - 1]);
    }
  }
}

TEST_F(FaultInjectionTest, DisarmedNothingFailsOrCounts) {
  FaultInjection::arm({1, FaultErrors::Io, FaultMode::FromThenOn});
  EXPECT_EQ(FaultInjection::check(FileOp::Open), EIO);
  FaultInjection::disarm();
  EXPECT_EQ(FaultInjection::check(FileOp::Open), 0);
  // Still 1, because the check made after disarming was not counted.
  EXPECT_EQ(FaultInjection::report().operations, 1u);  // the report of the last plan stays
  // Arming again starts from zero.
  FaultInjection::arm({2, FaultErrors::Io, FaultMode::Once});
  EXPECT_EQ(FaultInjection::check(FileOp::Open), 0);
  EXPECT_EQ(FaultInjection::check(FileOp::Open), EIO);
}

// The file helpers the compile run and the writer move data files with: a failing rename or
// removal changes nothing and reports failure; the next call works again.
TEST_F(FaultInjectionTest, RenameAndRemoveFailWithoutTouchingTheFiles) {
  KavoTest::ScratchFolder folder;
  const std::u16string a = folder.write("a.kavo", "data");
  const std::u16string b = Kavo::toWide(folder.file("b.kavo"));

  // Plan 1, Once fails only the first rename, so the retry succeeds.
  FaultInjection::arm({1, FaultErrors::NoSpace, FaultMode::Once});
  EXPECT_FALSE(Kavo::renameReplacing(a, b));
  EXPECT_TRUE(Kavo::fileExists(a));
  EXPECT_FALSE(Kavo::fileExists(b));
  EXPECT_TRUE(Kavo::renameReplacing(a, b));
  EXPECT_FALSE(Kavo::fileExists(a));

  FaultInjection::arm({1, FaultErrors::Io, FaultMode::Once});
  EXPECT_FALSE(Kavo::removeFile(b));
  EXPECT_TRUE(Kavo::fileExists(b));
  EXPECT_TRUE(Kavo::removeFile(b));
  EXPECT_FALSE(Kavo::fileExists(b));

  const Kavo::FaultReport report = FaultInjection::report();
  // The report belongs to the latest plan only: its two operations are the removals, and the first
  // failure is a Delete.
  EXPECT_EQ(report.firstFailedOp, FileOp::Delete);
  EXPECT_EQ(report.operations, 2u);
}

}  // namespace
