// The loaders in check-only mode: every check up to the opened file with its encoding, no line
// read; and checkDataFile, the check of one data file.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "input/AddressFileLoader.h"
#include "input/AliasFileLoader.h"
#include "input/DataFileLines.h"
#include "input/WordListFileLoader.h"
#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/DefinitionFixture.h"
#include "support/ExceptionMessage.h"
#include "support/RecordingDbCreator.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;

namespace {

// Bytes that are not UTF-8: reading any line of a file of them fails.
const std::string kNotUtf8 = "\xFF\xFE\xFD|\xC0\n";

// Builds one Field element at the given position. Normalize, output-only and case-sensitive are
// fixed at false, so across fields only the name, the position and the query flag differ.
std::string field(const std::string& name, int position, bool query) {
  return "<Field position=\"" + std::to_string(position) + "\" isQueryField=\"" + (query ? "true" : "false") +
         "\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" isCaseSensitive=\"false\">" + name + "</Field>";
}

}  // namespace

TEST(CheckOnlyLoad, MakesTheFieldsAndReadsNoLine) {
  KavoTest::ScratchFolder dir;
  // Each of the three data files holds bytes that fail on any line read. A loader that read even
  // one line would log an error, and the info-only check below would fail.
  for (const char* name : {"a.txt", "alias.txt", "states.txt"}) dir.write(name, kNotUtf8);
  const std::string body =
      "<DelimitedAddressFile fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\">" +
      field("ZIP", 1, true) + field("CITY", 2, false) + "</DelimitedAddressFile>\n"
      "<DelimitedAliasFile fileName=\"alias.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\"><Field>CITY</Field>"
      "</DelimitedAliasFile>\n"
      "<WordListFile fileName=\"states.txt\" charEncoding=\"UTF-8\"><Field>STATE</Field></WordListFile>\n";
  CaptureLog cap;
  auto definition = KavoTest::loadDefinition(dir, body, cap.log);
  KavoTest::RecordingDbCreator sink;
  std::set<char32_t> nonOcr;
  // All three loaders share one sink and one log and get a record limit of -1, the value
  // DataFileLines treats as no limit. In check-only mode they must still declare their fields and
  // report statistics.
  EXPECT_TRUE(loadAddressFiles(definition->model(), nonOcr, sink, -1, cap.log, LoadMode::kCheckOnly));
  EXPECT_TRUE(loadAliasFiles(definition->model(), sink, -1, cap.log, LoadMode::kCheckOnly));
  EXPECT_TRUE(loadWordListFiles(definition->model(), sink, -1, cap.log, LoadMode::kCheckOnly));

  // Address fields come in position order, then the address statistics. The alias file makes no
  // field call, only statistics. The word list declares STATE, then its statistics.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"field ZIP", "field CITY", "statistics", "statistics",
                                                  "field STATE", "statistics"}));
  EXPECT_TRUE(sink.records.empty());
  EXPECT_TRUE(sink.aliases.empty());
  EXPECT_TRUE(sink.wordLists.empty());
  // A "Read " message would be a line-loop summary, which would show that a line was read. So
  // every message must be info and none may be a summary.
  for (const std::string& line : cap.messages()) {
    EXPECT_EQ(line[0], 'I') << line;
    EXPECT_EQ(line.find("Read "), std::string::npos) << line;
  }
  EXPECT_TRUE(cap.contains("Loading field word list file"));
}

TEST(CheckOnlyLoad, CheckDataFile) {
  KavoTest::ScratchFolder dir;
  dir.write("good.txt", kNotUtf8);
  dir.write("tiny.txt", "ab");
  // A folder with a data file's name must fail to open the same way a missing file does.
  std::filesystem::create_directory(dir.path() / "folder.txt");
  struct Case {
    const char* file;
    const char* encoding;
    bool ok;
    std::string error;  // the Error line, or the start of the exception's message
  } cases[] = {
      {"good.txt", "UTF-8", true, ""},
      {"good.txt", "Autodetect", true, ""},
      {"missing.txt", "UTF-8", false, "E Cannot open "},
      {"folder.txt", "UTF-8", false, "E Cannot open "},
      {"good.txt", "UTF8", false, "Invalid character encoding type string"},
      {"tiny.txt", "Autodetect", false, "Cannot detect encoding type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.encoding);
    CaptureLog cap;
    bool ok = false;
    // ok is assigned only if checkDataFile returns. For a throwing case it keeps its false start
    // value, which matches c.ok.
    const std::string thrown = KavoTest::exceptionMessageOf(
        [&] { ok = checkDataFile(cap.log, toWide(dir.file(c.file)), c.encoding); });
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(thrown, "");
      EXPECT_FALSE(cap.contains("E ")) << ::testing::PrintToString(cap.messages());
    } else if (c.error.rfind("E ", 0) == 0) {
      EXPECT_EQ(thrown, "");
      ASSERT_FALSE(cap.messages().empty());
      EXPECT_EQ(cap.messages().back(), c.error + dir.file(c.file));
    } else {
      EXPECT_EQ(thrown.rfind(c.error, 0), 0u) << thrown;
    }
  }

  // An unreadable file (root reads any file, so only for other users).
  if (geteuid() != 0) {
    const std::u16string locked = dir.write("locked.txt", "12345\n");
    // With every permission bit cleared, the open fails. That failure is logged like a missing
    // file, and checkDataFile returns false.
    std::filesystem::permissions(dir.path() / "locked.txt", std::filesystem::perms::none);
    CaptureLog cap;
    EXPECT_FALSE(checkDataFile(cap.log, locked, "UTF-8"));
    EXPECT_TRUE(cap.contains("E Cannot open "));
  }
}
