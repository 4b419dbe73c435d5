/*
 * Tests writeWholeFile through a fixture that writes one scratch file and disarms fault injection
 * after every test, so an armed plan never reaches the next test. A successful result tests true;
 * a failed one names the Step that failed and its errno. The cases cover Keep against Replace,
 * empty content, a missing parent folder, and faults injected at a chosen numbered file operation.
 * They also check the operation counts of a clean write.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/FaultInjection.h"
#include "platform/Text.h"
#include "support/ReadFile.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::ExistingFile;
using Kavo::FileWriteResult;
using Step = Kavo::FileWriteResult::Step;
using KavoTest::readFile;

class WriteWholeFileTest : public ::testing::Test {
 protected:
  // Runs even when a test stops early between arm and disarm.
  void TearDown() override { Kavo::FaultInjection::disarm(); }

  FileWriteResult write(std::string_view bytes, ExistingFile existing) {
    return Kavo::writeWholeFile(Kavo::toWide(path_), bytes, existing);
  }

  KavoTest::ScratchFolder folder_;
  std::string path_ = folder_.file("out.txt");
};

TEST_F(WriteWholeFileTest, WritesTheBytesAndReplacesOrKeepsAnExistingFile) {
  // The length is given explicitly because the text holds a NUL, and a plain literal would end the
  // string there; twelve units in all.
  const std::string text("line\r\n\0\xFF end", 12);
  FileWriteResult r = write(text, ExistingFile::Keep);
  EXPECT_TRUE(r);
  EXPECT_EQ(readFile(path_), text);

  // Replace truncates a longer file.
  EXPECT_TRUE(write("short", ExistingFile::Replace));
  EXPECT_EQ(readFile(path_), "short");

  // Keep leaves it as it is.
  r = write("other", ExistingFile::Keep);
  EXPECT_EQ(r.failed, Step::Open);
  EXPECT_EQ(r.error, EEXIST);
  EXPECT_EQ(readFile(path_), "short");

  // Writing nothing still leaves a zero-length file rather than no file.
  EXPECT_TRUE(write("", ExistingFile::Replace));
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_EQ(readFile(path_), "");
}

TEST_F(WriteWholeFileTest, UncreatableFileFailsAtOpen) {
  path_ = folder_.file("missing/out.txt");
  for (ExistingFile existing : {ExistingFile::Replace, ExistingFile::Keep}) {
    const FileWriteResult r = write("x", existing);
    EXPECT_EQ(r.failed, Step::Open);
    EXPECT_EQ(r.error, ENOENT);
  }
}

// The fault points: Open, each Write, and the Delete that removes a file cut short. A failed
// write leaves no file behind unless its removal fails too.
TEST_F(WriteWholeFileTest, FaultPointsFailTheirStep) {
  using Kavo::FaultErrors;
  using Kavo::FaultMode;
  // The plan's first number picks the failing operation: 1 fails Open and 2 the first Write here;
  // FromThenOn keeps failing afterwards, so the Delete of the cut-short file fails too and the
  // file stays.
  const struct {
    const char* name;
    Kavo::FaultPlan plan;
    Step failed;
    int error;
    bool fileLeft;
  } cases[] = {
      {"open", {1, FaultErrors::NoSpace, FaultMode::Once}, Step::Open, ENOSPC, false},
      {"write", {2, FaultErrors::NoSpace, FaultMode::Once}, Step::Write, ENOSPC, false},
      {"write and removal", {2, FaultErrors::Io, FaultMode::FromThenOn}, Step::Write, EIO, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no file, since Keep would otherwise stop at Open with EEXIST on the
    // file the previous case left.
    std::filesystem::remove(path_);
    Kavo::FaultInjection::arm(c.plan);
    const FileWriteResult r = write("content", ExistingFile::Keep);
    Kavo::FaultInjection::disarm();
    EXPECT_EQ(r.failed, c.failed);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(std::filesystem::exists(path_), c.fileLeft);
  }
  // A clean write passes Open, one Write, and nothing else.
  Kavo::FaultInjection::arm({0, FaultErrors::Io, FaultMode::Once});
  EXPECT_TRUE(write("content", ExistingFile::Replace));
  const Kavo::FaultReport report = Kavo::FaultInjection::report();
  // Two operations: the Open and a single Write, with no Delete counted.
  EXPECT_EQ(report.operations, 2u);
  EXPECT_EQ(report.byOp[static_cast<int>(Kavo::FileOp::Open)], 1u);
  EXPECT_EQ(report.byOp[static_cast<int>(Kavo::FileOp::Write)], 1u);
}

}  // namespace
