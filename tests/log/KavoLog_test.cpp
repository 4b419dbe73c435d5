/*
 * Tests the program-wide log that writes to "<name>_latest.txt" in a chosen folder. ChangeLogPath
 * and MoveTo move the shared instance returned by Instance() to a folder and base name. A move to
 * the place already in use changes nothing but the rotation size, and a failed move keeps the old
 * instance. A new file starts with a UTF-8 byte-order mark, a separator line and a header, and a
 * file that grows past the rotation size gives way to a new "<name>_latest.txt", leaving its text
 * in "<name>_old.txt".
 */
#include "log/KavoLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"
#include "support/ReadFile.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
namespace fs = std::filesystem;
using KavoTest::readFile;

namespace {

// Separator line: 80 three-byte UTF-8 sequences alternating between two, 240 bytes in all.
std::string starLine() {
  std::string s;
  for (int i = 0; i < 80; ++i) s += (i % 2 == 0) ? "\xE2\x9C\xA6" : "\xE2\x9C\xA7";
  return s;
}

class KavoLogTest : public ::testing::Test {
 protected:
  KavoTest::ScratchFolder scratch_;
  // dir_ refers into scratch_, so scratch_ must stay declared first to be constructed before it.
  const fs::path& dir_ = scratch_.path();
};

}  // namespace

TEST_F(KavoLogTest, NewFileStartsWithBomSeparatorAndHeader) {
  // fs::equivalent compares the files themselves, so a different spelling of the same folder still
  // matches.
  ASSERT_TRUE(KavoLog::ChangeLogPath(toWide(dir_.string()), u"TamsicLog"));
  EXPECT_TRUE(fs::equivalent(toFsPath(KavoLog::CurrentLogFile()), dir_ / "TamsicLog_latest.txt"));
  KavoLog::Instance()->log().CreateLogLine(LogLevel::Info) << "hello";
  std::string text = readFile(dir_ / "TamsicLog_latest.txt");
  // A new file opens with the mark, a CRLF, the separator and a blank line.
  std::string expectedStart = "\xEF\xBB\xBF\r\n" + starLine() + "\r\n\r\n";
  ASSERT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  // The header is an Always line from the KAVO front end naming the computer and the program
  // version.
  std::string header = "[A] KAVO             Kavo on " + toNarrow(getComputerName()) + " - Version " +
                       GetProgramVersion().text() + "\r\n";
  EXPECT_NE(text.find(header), std::string::npos) << text;
  EXPECT_NE(text.find("[I] KAVO             hello\r\n"), std::string::npos);

  // The same place again: nothing changes, nothing is written.
  size_t size = fs::file_size(dir_ / "TamsicLog_latest.txt");
  // The trailing slash still names the same folder, so the file size must not change.
  ASSERT_TRUE(KavoLog::ChangeLogPath(toWide(dir_.string() + "/"), u"TamsicLog"));
  EXPECT_EQ(fs::file_size(dir_ / "TamsicLog_latest.txt"), size);

  // A new place: the old log says where it goes; the new file gets its own header, and an
  // existing non-empty file gets no second byte-order mark.
  fs::create_directories(dir_ / "b");
  ASSERT_TRUE(KavoLog::ChangeLogPath(toWide((dir_ / "b").string()), u"TamsicLog"));
  // The old file's last entry names the folder the log moves to.
  EXPECT_NE(readFile(dir_ / "TamsicLog_latest.txt").find("Changing log path to " + (dir_ / "b").string()),
            std::string::npos);
  ASSERT_TRUE(KavoLog::ChangeLogPath(toWide(dir_.string()), u"TamsicLog"));
  std::string again = readFile(dir_ / "TamsicLog_latest.txt");
  // Searching from byte 3 skips the first mark; the reopened non-empty file gets a separator
  // appended but no second mark.
  EXPECT_EQ(again.find("\xEF\xBB\xBF", 3), std::string::npos);
  EXPECT_NE(again.find(starLine(), expectedStart.size()), std::string::npos);
}

TEST_F(KavoLogTest, RotatesPastMaxSize) {
  // A move to the place in use only sets the rotation size.
  auto log = KavoLog::MoveTo(toWide(dir_.string()), u"Rot", Vessiklog::kMaxRotationSize);
  // kMaxRotationSize as the limit keeps this first move from rotating anything.
  ASSERT_TRUE(log);
  // Rot_old.txt already exists when rotation happens.
  std::ofstream(dir_ / "Rot_old.txt") << "previous";
  size_t size = fs::file_size(dir_ / "Rot_latest.txt");
  // A move to the same place returns the same instance and only sets the limit 10 bytes above the
  // current size.
  ASSERT_EQ(KavoLog::MoveTo(toWide(dir_.string()), u"Rot", static_cast<std::uint32_t>(size + 10)), log);
  EXPECT_EQ(fs::file_size(dir_ / "Rot_latest.txt"), size);
  // This line passes the limit and still ends up in the file that becomes Rot_old.txt; the next
  // line starts a fresh Rot_latest.txt.
  log->log().CreateLogLine(LogLevel::Info) << "this line takes the file past the limit";
  log->log().CreateLogLine(LogLevel::Info) << "next";
  std::string old = readFile(dir_ / "Rot_old.txt");
  std::string latest = readFile(dir_ / "Rot_latest.txt");
  EXPECT_NE(old.find("past the limit\r\n"), std::string::npos);
  EXPECT_EQ(latest.substr(0, 3), "\xEF\xBB\xBF");
  // A file started by rotation has the mark but no separator line.
  EXPECT_EQ(latest.find(starLine()), std::string::npos);
  EXPECT_NE(latest.find("next\r\n"), std::string::npos);
}

TEST_F(KavoLogTest, UnwritableFolderFailsAndKeepsPreviousLog) {
  // The permission check below has no effect for root.
  if (::geteuid() == 0) GTEST_SKIP() << "root can write everywhere";
  ASSERT_TRUE(KavoLog::ChangeLogPath(toWide(dir_.string()), u"Keep"));
  auto before = KavoLog::Instance();
  fs::create_directories(dir_ / "ro");
  // Read and search only, so no file can be created in ro.
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  testing::internal::CaptureStdout();
  // Both calls fail; the reason goes to standard output, and the log still in use records it too.
  EXPECT_FALSE(KavoLog::ChangeLogPath(toWide((dir_ / "ro").string()), u"Keep"));
  EXPECT_EQ(KavoLog::MoveTo(toWide((dir_ / "ro").string()), u"Keep", Vessiklog::kMaxRotationSize), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot create log file stream "), std::string::npos);
  // The failed move leaves the same instance in place.
  EXPECT_EQ(KavoLog::Instance(), before);
  EXPECT_NE(readFile(dir_ / "Keep_latest.txt").find("Cannot change log path: Unable to open log file "),
            std::string::npos);
  fs::permissions(dir_ / "ro", fs::perms::owner_all);
}
