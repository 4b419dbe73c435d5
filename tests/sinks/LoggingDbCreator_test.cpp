/*
 * Tests LoggingDbCreator, a sink that writes to a log what it is given in place of a database.
 * Fields are registered with createField. Each addAddressRecord logs a numbered header line with a
 * rule, then one line per printed field in name order, with names right-aligned to the widest
 * field name counted in characters. Word-list fields set that width but are not printed. Aliases
 * are numbered per field, and word lists print one word per line. CaptureLog collects the
 * messages, each starting with "I ".
 */
#include "sinks/LoggingDbCreator.h"

#include <gtest/gtest.h>

#include "support/CaptureLog.h"

using namespace Kavo;
using KavoTest::CaptureLog;

namespace {
const std::string kRule = " ----------------------------------------";
}

// The record number keeps rising across calls, and the ID value comes from the second argument,
// not from the record.
TEST(LoggingDbCreator, RecordBlocksAlignNamesAndCountAcrossCalls) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  auto zip = sink.createField("ZIP", {.isQueryField = true});
  auto street = sink.createField("STREETNAME", {.isQueryField = true});
  auto house = sink.createField("HOUSE", {.isRanged = true});
  sink.createField("ID", {.isOutputOnlyField = true});
  sink.createField("WORDS", {.isWordListField = true});

  DbRecord r(2, 1);
  // Values go into the slot at each field's id.
  r.values[static_cast<size_t>(zip->id())] = u"78701";
  r.values[static_cast<size_t>(street->id())] = u"CONGRESS";
  // Prints as its second and third strings joined by a dash, with Even shown as [E]; the empty
  // first string does not appear.
  r.rangedValues[0] = {u"", u"100", u"198", RangeType::Even};
  sink.addAddressRecord(r, {{"ID", u"7"}});
  sink.addAddressRecord(r, {{"ID", u"8"}});
  std::vector<std::string> expected = {
      "I Address Record 1" + kRule, "I      HOUSE: 100-198 [E]", "I         ID: 7",
      "I STREETNAME: CONGRESS",      "I        ZIP: 78701",       "I Address Record 2" + kRule,
      "I      HOUSE: 100-198 [E]",   "I         ID: 8",           "I STREETNAME: CONGRESS",
      "I        ZIP: 78701"};
  // Every name is padded to the ten characters of STREETNAME, so HOUSE gets five spaces after "I
  // ".
  EXPECT_EQ(cap.messages(), expected);
}

// The colons line up by characters, not UTF-8 bytes: STRAßE is six wide (seven bytes), 郵便番号 four
// (twelve bytes), 𠮟 one (four bytes, two UTF-16 units).
TEST(LoggingDbCreator, NamesAlignByCharacters) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  const char* names[] = {"ZIP", "STRA\u00DFE", "\xE9\x83\xB5\xE4\xBE\xBF\xE7\x95\xAA\xE5\x8F\xB7", "\xF0\xA0\xAE\x9F"};
  for (const char* name : names) sink.createField(name, {.isQueryField = true});
  DbRecord r(4, 0);
  // Each value goes into the slot of its field's registry id, so the test does not rely on
  // creation order.
  for (const char* name : names) r.values[static_cast<size_t>(sink.registry().getField(name)->id())] = u"1";
  sink.addAddressRecord(r, {});
  // The width is six, from STRAßE: ZIP gets three spaces, the four ideographs two, and the single
  // supplementary character five.
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"I Address Record 1" + kRule, "I STRA\u00DFE: 1", "I    ZIP: 1",
                                                      "I   \xE9\x83\xB5\xE4\xBE\xBF\xE7\x95\xAA\xE5\x8F\xB7: 1",
                                                      "I      \xF0\xA0\xAE\x9F: 1"}));

  // A word-list field is not printed but its name still sets the width, in characters.
  CaptureLog wide;
  LoggingDbCreator sink2(wide.log);
  auto zip = sink2.createField("ZIP", {.isQueryField = true});
  sink2.createField("\xC3\x84\xC3\x84\xC3\x84\xC3\x84", {.isWordListField = true});  // ÄÄÄÄ: 4 wide, 8 bytes
  DbRecord one(1, 0);
  one.values[static_cast<size_t>(zip->id())] = u"1";
  sink2.addAddressRecord(one, {});
  // ZIP gets one space of padding because the unprinted four-character word-list name sets the
  // width to four.
  EXPECT_EQ(wide.messages(), (std::vector<std::string>{"I Address Record 1" + kRule, "I  ZIP: 1"}));
}

// A later address file need not carry every output-only field of the first one; the database
// writer stores an empty value for it, and the preview shows that value.
TEST(LoggingDbCreator, MissingOutputOnlyValueIsPrintedEmpty) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  sink.createField("A", {.isQueryField = true});
  sink.createField("B", {.isOutputOnlyField = true});
  sink.createField("C", {.isOutputOnlyField = true});
  DbRecord r(1, 0);
  // Slot 0 is the first field created, A.
  r.values[0] = u"X";
  // The first record supplies only C, so B prints empty; the second supplies nothing and both
  // print empty, still in name order.
  sink.addAddressRecord(r, {{"C", u"7"}});
  sink.addAddressRecord(r, {});
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"I Address Record 1" + kRule, "I A: X", "I B: ", "I C: 7",
                                                      "I Address Record 2" + kRule, "I A: X", "I B: ", "I C: "}));
}

TEST(LoggingDbCreator, AliasesCountPerFieldAndWordLists) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  auto a = sink.createField("STREET", {.isQueryField = true});
  auto b = sink.createField("CITY", {.isQueryField = true});
  auto w = sink.createField("TYPES", {.isWordListField = true});
  // Each call returns true; the line shows the canonical value quoted, an arrow, then the aliases
  // quoted and comma-separated.
  EXPECT_TRUE(sink.addAlias(a, u"MAIN", {u"MN", u"MAIN ST"}));
  EXPECT_TRUE(sink.addAlias(b, u"AUSTIN", {u"ATX"}));
  EXPECT_TRUE(sink.addAlias(a, u"ELM", {u"E"}));
  // Logged as a header naming the field, then one unquoted word per line.
  sink.addWordList(w, {u"AVE", u"ST"});
  std::vector<std::string> expected = {
      "I Alias Record 1 for Field STREET" + kRule, "I \"MAIN\" -> \"MN\", \"MAIN ST\"",
      "I Alias Record 1 for Field CITY" + kRule,   "I \"AUSTIN\" -> \"ATX\"",
      "I Alias Record 2 for Field STREET" + kRule, "I \"ELM\" -> \"E\"",
      "I Word List for TYPES" + kRule,             "I AVE",
      "I ST"};
  // Alias numbers count per field: STREET gets 1 and 2, while CITY has its own 1 in between.
  EXPECT_EQ(cap.messages(), expected);
}
