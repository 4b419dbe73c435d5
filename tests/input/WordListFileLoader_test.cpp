#include "input/WordListFileLoader.h"

#include <gtest/gtest.h>

#include "support/CaptureLog.h"
#include "support/RecordingDbCreator.h"
#include "support/TempFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::RecordingDbCreator;

namespace {

struct WordRun {
  bool ok;
  std::vector<std::string> words, log;
  FieldPtr field;
};

WordRun readWords(const std::string& bytes, std::int32_t limit = -1) {
  KavoTest::TempFolder dir;
  RecordingDbCreator sink;
  FieldPtr field = sink.createField("TYPE", false, 0, false, false, false, true, false, {});
  CaptureLog cap;
  const bool ok = readWordListFile(cap.log, dir.write("words.txt", bytes), u"//", "UTF-8", field, limit, sink);
  std::vector<std::string> log = cap.messages();
  log.erase(log.begin());  // the encoding line
  const auto found = sink.wordLists.find("TYPE");
  return {ok, found == sink.wordLists.end() ? std::vector<std::string>{} : found->second, log, field};
}

TEST(WordListFileReader, Cases) {
  const std::string w64(64, 'w');
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t limit;
    std::vector<std::string> words;
    std::vector<std::string> log;
  } cases[] = {
      {"folded into one word", "Main\nMAIN\nmain  \n", -1, {"MAIN"}, {"I Read 1 field values from 3 lines"}},
      {"sorted by code unit, unique, collapsed; BOM trimmed; comments skipped",
       "\xEF\xBB\xBFrue\n// comment\n\nall\xC3\xA9\nALLEE\n  big \t street\nall\xC3\xA9\n",
       -1,
       {"ALLEE", "ALL\xC3\x89", "BIG STREET", "RUE"},
       {"I Read 4 field values from 7 lines"}},
      {"limit counts distinct words", "A\nA\nB\nD\n", 2, {"A", "B"}, {"I Read 2 field values from 3 lines"}},
      {"64 units accepted", w64 + "\n", -1, {std::string(64, 'W')}, {"I Read 1 field values from 1 lines"}},
      {"65 units fail the file", "a\nb\n" + w64 + "x\n", -1, {},
       {"E Word list value on line 3 cannot be longer than 64 characters"}},
      {"empty file", "", -1, {}, {"E No field values were read from 0 lines"}},
      {"one blank line", "  \n", -1, {}, {"E No field values were read from 1 line"}},
      {"decoding error", "a\nb\xC0\n", -1, {}, {"E Fatal error reading line 2: Invalid UTF-8 sequence"}},
      {"decoding error on the first line", "\x80", -1, {}, {"E Fatal error reading first line: Invalid UTF-8 sequence"}},
  };
  for (const Case& c : cases) {
    WordRun run = readWords(c.bytes, c.limit);
    EXPECT_EQ(run.ok, !c.words.empty()) << c.name;
    EXPECT_EQ(run.words, c.words) << c.name;
    EXPECT_EQ(run.log, c.log) << c.name;
  }
}

TEST(WordListFileReader, StatisticsAndNoValueChecks) {
  WordRun run = readWords("ab\x01\ncd ef gh\n");
  EXPECT_TRUE(run.ok);  // unprintable characters are not refused in word lists
  EXPECT_EQ(run.words.size(), 2u);
  EXPECT_EQ(run.field->maxWords(), 3u);
  EXPECT_EQ(run.field->minWords(), 1u);
}

}  // namespace
