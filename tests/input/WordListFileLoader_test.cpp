/*
 * Tests readWordListFile, which reads one text file of words into a field's word list, and
 * loadWordListFiles, which does this for each WordListFile element of a loaded definition. Both
 * pass their results to a DbCreator. RecordingDbCreator keeps the word lists by field name along
 * with the order of its calls, so tests compare both what arrived and when. In these cases words
 * are upper-cased, their spacing collapsed, and they are sorted by code unit and made unique. A
 * word that is too long or a decoding error fails the whole file and leaves no list.
 */
#include "input/WordListFileLoader.h"

#include <gtest/gtest.h>

#include "support/CaptureLog.h"
#include "support/RecordingDbCreator.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::RecordingDbCreator;

namespace {

struct WordRun {
  bool ok;
  std::vector<std::string> words, log;
  FieldPtr field;
};

// -1 is passed when no cap is wanted. The scratch folder lives only for this call, so the file is
// read before it goes.
WordRun readWords(const std::string& bytes, std::int32_t limit = -1) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FieldPtr field = sink.createField("TYPE", {.isWordListField = true});
  CaptureLog cap;
  // Lines starting with // are treated as comments, and "UTF-8" is the encoding name.
  const bool ok = readWordListFile(cap.log, dir.write("words.txt", bytes), u"//", "UTF-8", field, limit, sink);
  std::vector<std::string> log = cap.messages();
  // The first message reports the encoding, so dropping it leaves only the read result to compare.
  log.erase(log.begin());  // the encoding line
  const auto found = sink.wordLists.find("TYPE");
  // A failed read leaves no entry in the sink, which is returned as an empty list.
  return {ok, found == sink.wordLists.end() ? std::vector<std::string>{} : found->second, log, field};
}

// With a cap of 2, reading stops once A and B are in, after three lines, so D never arrives. A
// word of 64 code units is accepted and one of 65 fails the file. The log says "line" for one line
// and "lines" otherwise.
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
    // Success is tied to getting words, so every failing case also expects an empty list.
    EXPECT_EQ(run.ok, !c.words.empty()) << c.name;
    EXPECT_EQ(run.words, c.words) << c.name;
    EXPECT_EQ(run.log, c.log) << c.name;
  }
}

TEST(WordListFileReader, StatisticsAndNoValueChecks) {
  WordRun run = readWords("ab\x01\ncd ef gh\n");
  EXPECT_TRUE(run.ok);  // unprintable characters are not refused in word lists
  EXPECT_EQ(run.words.size(), 2u);
  // The field tracks word counts per value: "cd ef gh" has three words and "ab\x01" has one, which
  // gives a maximum of 3 and a minimum of 1.
  EXPECT_EQ(run.field->maxWords(), 3u);
  EXPECT_EQ(run.field->minWords(), 1u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The loader: word-list file elements of a definition.

#include <filesystem>

#include "definition/DirectoryDefinition.h"
#include "sinks/ValidatingDbCreator.h"
#include "support/DefinitionFixture.h"

namespace {

struct WordLoad {
  bool ok;
  std::vector<std::string> log;
};

// STREET is created in the sink before loading, so a definition that names it again hits the
// already-created error. The first log message is dropped, as in readWords.
WordLoad loadWords(const KavoTest::ScratchFolder& dir, const std::string& body, DbCreator& sink) {
  sink.createField("STREET", {.isQueryField = true});
  CaptureLog cap;
  auto definition = KavoTest::loadDefinition(dir, body, cap.log);
  const bool ok = loadWordListFiles(definition->model(), sink, -1, cap.log);
  std::vector<std::string> log = cap.messages();
  log.erase(log.begin());
  return {ok, log};
}

TEST(WordListFileLoader, RealStatesAndErrors) {
  KavoTest::ScratchFolder dir;
  std::filesystem::copy_file(std::string(TAMSIC_TEST_DATA) + "/us-states.txt", dir.path() / "states.txt");
  dir.write("types.txt", "Street\nAvenue\nstreet\n");
  const std::string body =
      "<WordListFile fileName=\"states.txt\" charEncoding=\"UTF-8\"><Field>STATE</Field></WordListFile>\n"
      "<WordListFile fileName=\"types.txt\" charEncoding=\"UTF-8\"><Field>TYPE</Field></WordListFile>\n";
  RecordingDbCreator sink;
  WordLoad r = loadWords(dir, body, sink);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(sink.wordLists["STATE"].size(), 16u);
  EXPECT_EQ(sink.wordLists["STATE"].front(), "AK");
  EXPECT_EQ(sink.wordLists["TYPE"], (std::vector<std::string>{"AVENUE", "STREET"}));
  EXPECT_TRUE(sink.getField("TYPE")->isWordListField());
  // Fields are created in definition order after the pre-made STREET, and statistics is called
  // once, after all files.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"field STREET", "field STATE", "field TYPE", "statistics"}));
  EXPECT_EQ(r.log[0], "I Loading field word list file " + dir.path().string() + "/states.txt");
  EXPECT_EQ(r.log[1].rfind("I File size <1 kB, last modified on ", 0), 0u);
  // types.txt folds Street and street together, which gives 2 values from 3 lines.
  EXPECT_EQ(r.log.back(), "I Read 2 field values from 3 lines");

  // The same definition must also load into a ValidatingDbCreator.
  ValidatingDbCreator validating;
  EXPECT_TRUE(loadWords(dir, "<WordListFile fileName=\"types.txt\" charEncoding=\"UTF-8\"><Field>TYPE</Field>"
                             "</WordListFile>", validating).ok);
}

// Each case gets a fresh folder and sink. Errors name the data file by its full path, while the
// over-long word fails with a general message.
TEST(WordListFileLoader, DefinitionErrors) {
  struct Case {
    std::string element;
    std::string last;  // "@" stands for the data file's path
  } cases[] = {
      {"<WordListFile fileName=\"w.txt\" charEncoding=\"UTF-8\"><Field>STREET</Field></WordListFile>",
       "E Error loading @: Field \"STREET\" was already created"},
      {"<WordListFile fileName=\"w.txt\" charEncoding=\"UTF-8\"/>",
       "E Error loading @: Word list file definition must name its field"},
      {"<WordListFile fileName=\"none.txt\" charEncoding=\"UTF-8\"><Field>T</Field></WordListFile>",
       "E Error loading @: File does not exist"},
      {"<WordListFile fileName=\"w.txt\" charEncoding=\"UTF-32BE\"><Field>T</Field></WordListFile>",
       "E Error loading @: This encoding is not currently supported"},
      {"<WordListFile fileName=\"long.txt\" charEncoding=\"UTF-8\"><Field>T</Field></WordListFile>",
       "E Cannot load field word list file"},
  };
  for (const Case& c : cases) {
    KavoTest::ScratchFolder dir;
    dir.write("w.txt", "a\n");
    dir.write("long.txt", std::string(65, 'x') + "\n");
    RecordingDbCreator sink;
    WordLoad r = loadWords(dir, c.element, sink);
    EXPECT_FALSE(r.ok) << c.element;
    std::string last = c.last;
    const size_t at = last.find('@');
    if (at != std::string::npos) {
      // Adding 10 skips past fileName=" (ten characters) to the first character of the file name.
      const size_t q = c.element.find("fileName=\"") + 10;
      last.replace(at, 1, dir.path().string() + "/" + c.element.substr(q, c.element.find('"', q) - q));
    }
    EXPECT_EQ(r.log.back(), last) << c.element;
    // A failed load must leave no word list in the sink at all.
    EXPECT_TRUE(sink.wordLists.empty());
  }
}

}  // namespace
