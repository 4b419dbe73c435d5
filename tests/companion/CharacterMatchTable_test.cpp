#include "companion/CharacterMatchTable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Program.h"
#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/ReadFile.h"
#include "support/ScopedTimeZone.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using KavoTest::readFile;

// 2024-03-09 23:15:42 UTC: 03/10/2024 08:15 in the zone KST (UTC+9).
constexpr std::time_t kGeneratedAt = 1710026142;

class CharacterMatchTableTest : public ::testing::Test {
 protected:
  bool writeTable(const std::set<char32_t>& characters, KavoTest::CaptureLog& cap) {
    return Kavo::WriteCharacterMatchTable(characters, Kavo::toWide(table.string()), u"/data/Z\u00fcrich/city.xml",
                                          "City \xC3\xA9", "2024.1", kGeneratedAt, cap.log);
  }

  KavoTest::ScratchFolder scratch_;
  const fs::path& dir = scratch_.path();
  fs::path table = dir / "city_CharMatchTable.txt";
  fs::path backup = dir / "city_CharMatchTable_old.txt";
};

TEST_F(CharacterMatchTableTest, MatchesGoldenFile) {
  // Given out of order; a character outside the BMP is one code point, listed after U+FFxx with
  // five hexadecimal digits.
  std::set<char32_t> characters = {U'\U00020B9F', u'\u20AC', u'\u00E4', u'\u00C4', u'!', u'~',
                                   u'\u00DF',     u'\u00D6', U'\U0001F600', u'\uFF21'};
  KavoTest::ScopedTimeZone zone("KST-9");  // the stamp must be UTC, not local time
  KavoTest::CaptureLog cap;
  ASSERT_TRUE(writeTable(characters, cap));

  const std::string actual = readFile(table);
  std::string golden = readFile(TAMSIC_TEST_DATA "/table_golden.txt");
  golden.replace(golden.find("{VERSION}"), 9, Kavo::GetProgramVersion().text());
  EXPECT_EQ(actual, golden);

  std::string path = table.string();
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"I Address and/or alias data contained non-OCR characters",
                                                      "I Created character match table file " + path}));
}

TEST_F(CharacterMatchTableTest, ExistingTableIsMovedToOld) {
  std::ofstream(table) << "hand-made mappings";
  std::ofstream(backup) << "older backup";
  KavoTest::CaptureLog cap;
  ASSERT_TRUE(writeTable({u'\u00C4'}, cap));
  EXPECT_EQ(readFile(backup), "hand-made mappings");
  EXPECT_NE(readFile(table).find("** U+00c4\r\n\xC3\x84 -> \r\n"), std::string::npos);
}

TEST_F(CharacterMatchTableTest, NoCharactersWritesNothing) {
  KavoTest::CaptureLog cap;
  ASSERT_TRUE(writeTable({}, cap));
  EXPECT_FALSE(fs::exists(table));
  EXPECT_TRUE(cap.messages().empty());

  // An existing table is still moved aside first.
  std::ofstream(table) << "old";
  ASSERT_TRUE(writeTable({}, cap));
  EXPECT_FALSE(fs::exists(table));
  EXPECT_EQ(readFile(backup), "old");
}

// A missing folder, or a file name longer than the file system allows (255 bytes, which a long
// definition name gives): reported, never thrown.
TEST_F(CharacterMatchTableTest, UnopenableFileIsReportedAndFalse) {
  for (const fs::path& unopenable :
       {dir / "missing" / "city_CharMatchTable.txt", dir / (std::string(237, 'n') + "_CharMatchTable.txt")}) {
    SCOPED_TRACE(unopenable.string());
    table = unopenable;
    KavoTest::CaptureLog cap;
    EXPECT_FALSE(writeTable({u'\u00C4'}, cap));
    EXPECT_TRUE(cap.contains("E Cannot open character match table file " + table.string() + " for writing"));
  }
}

TEST_F(CharacterMatchTableTest, BackupThatCannotBeRemovedThrows) {
  std::ofstream(table) << "old";
  fs::create_directories(backup / "inside");  // a non-empty folder where the backup goes
  KavoTest::CaptureLog cap;
  try {
    writeTable({u'\u00C4'}, cap);
    FAIL() << "no exception";
  } catch (const fs::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("remove"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFile(table), "old");
}

// A table cut short by a failing write must not be left behind as if complete.
TEST_F(CharacterMatchTableTest, FailedWriteRemovesTheFile) {
  auto child = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    KavoTest::CaptureLog cap;
    bool ok = writeTable({u'\u00C4'}, cap);
    bool reported = cap.contains("E Cannot write character match table file ");
    std::_Exit(!ok && reported && !fs::exists(table) ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
