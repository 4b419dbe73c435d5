#include "sinks/LoggingDbCreator.h"

#include <gtest/gtest.h>

#include "support/CaptureLog.h"

using namespace Kavo;
using KavoTest::CaptureLog;

namespace {
const std::string kRule = " ----------------------------------------";
}

TEST(LoggingDbCreator, RecordBlocksAlignNamesAndCountAcrossCalls) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  auto zip = sink.createField("ZIP", false, 0, true, false, false, false, false, {});
  auto street = sink.createField("STREETNAME", false, 0, true, false, false, false, false, {});
  auto house = sink.createField("HOUSE", true, 0, false, false, false, false, false, {});
  sink.createField("ID", false, 0, false, false, true, false, false, {});
  sink.createField("WORDS", false, 0, false, false, false, true, false, {});

  DbRecord r(2, 1);
  r.values[static_cast<size_t>(zip->id())] = u"78701";
  r.values[static_cast<size_t>(street->id())] = u"CONGRESS";
  r.rangedValues[0] = {u"", u"100", u"198", RangeType::Even};
  sink.addAddressRecord(r, {{"ID", u"7"}});
  sink.addAddressRecord(r, {{"ID", u"8"}});
  std::vector<std::string> expected = {
      "I Address Record 1" + kRule, "I      HOUSE: 100-198 [E]", "I         ID: 7",
      "I STREETNAME: CONGRESS",      "I        ZIP: 78701",       "I Address Record 2" + kRule,
      "I      HOUSE: 100-198 [E]",   "I         ID: 8",           "I STREETNAME: CONGRESS",
      "I        ZIP: 78701"};
  EXPECT_EQ(cap.messages(), expected);
}

// A later address file need not carry every output-only field of the first one; the database
// writer stores an empty value for it, and the preview shows that value.
TEST(LoggingDbCreator, MissingOutputOnlyValueIsPrintedEmpty) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  sink.createField("A", false, 0, true, false, false, false, false, {});
  sink.createField("B", false, 0, false, false, true, false, false, {});
  sink.createField("C", false, 0, false, false, true, false, false, {});
  DbRecord r(1, 0);
  r.values[0] = u"X";
  sink.addAddressRecord(r, {{"C", u"7"}});
  sink.addAddressRecord(r, {});
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"I Address Record 1" + kRule, "I A: X", "I B: ", "I C: 7",
                                                      "I Address Record 2" + kRule, "I A: X", "I B: ", "I C: "}));
}

TEST(LoggingDbCreator, AliasesCountPerFieldAndWordLists) {
  CaptureLog cap;
  LoggingDbCreator sink(cap.log);
  auto a = sink.createField("STREET", false, 0, true, false, false, false, false, {});
  auto b = sink.createField("CITY", false, 0, true, false, false, false, false, {});
  auto w = sink.createField("TYPES", false, 0, false, false, false, true, false, {});
  EXPECT_TRUE(sink.addAlias(a, u"MAIN", {u"MN", u"MAIN ST"}));
  EXPECT_TRUE(sink.addAlias(b, u"AUSTIN", {u"ATX"}));
  EXPECT_TRUE(sink.addAlias(a, u"ELM", {u"E"}));
  sink.addWordList(w, {u"AVE", u"ST"});
  std::vector<std::string> expected = {
      "I Alias Record 1 for Field STREET" + kRule, "I \"MAIN\" -> \"MN\", \"MAIN ST\"",
      "I Alias Record 1 for Field CITY" + kRule,   "I \"AUSTIN\" -> \"ATX\"",
      "I Alias Record 2 for Field STREET" + kRule, "I \"ELM\" -> \"E\"",
      "I Word List for TYPES" + kRule,             "I AVE",
      "I ST"};
  EXPECT_EQ(cap.messages(), expected);
}
