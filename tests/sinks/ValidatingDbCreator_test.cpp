/*
 * Checks that ValidatingDbCreator, given the same fields and records as a SqliteCreator, accepts
 * and refuses the same alias canonical values. It does so only for the fields named when it is
 * built; aliasedFieldNames supplies those names from the alias files of a loaded definition.
 * loadRecords fills either sink in the same way, so both decide against identical stored values.
 */
#include "sinks/ValidatingDbCreator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/AliasFileLoader.h"
#include "platform/Text.h"
#include "sinks/SqliteCreator.h"
#include "support/CaptureLog.h"
#include "support/DefinitionFixture.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::DbCreator;
using Kavo::DbRecord;

// Fields CITY (query, case-sensitive), STATE (normalize), STREET (value), HOUSE (ranged) and ID
// (output-only), and three records.
void loadRecords(DbCreator& sink) {
  auto city = sink.createField("CITY", {.isQueryField = true, .isCaseSensitive = true});
  auto state = sink.createField("STATE", {.isNormalizeField = true});
  auto street = sink.createField("STREET", {});
  sink.createField("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
  sink.createField("ID", {.isOutputOnlyField = true, .isCaseSensitive = true});
  DbRecord record(sink.registry().valueSlotCount(), sink.registry().rangedSlotCount());
  // One DbRecord is reused. Each call overwrites the three value slots, leaves HOUSE at its
  // default and gives every record the same ID.
  auto add = [&](const char16_t* c, const char16_t* s, const char16_t* st) {
    record.values[static_cast<std::size_t>(city->id())] = c;
    record.values[static_cast<std::size_t>(state->id())] = s;
    record.values[static_cast<std::size_t>(street->id())] = st;
    sink.addAddressRecord(record, {{"ID", u"1"}});
  };
  add(u"Austin", u"TX", u"MAIN");
  add(u"Austin", u"TX", u"ELM");
  add(u"Portland", u"", u"OAK");
}

struct AliasCase {
  const char* field;
  std::u16string canonical;
  bool accepted;
};

// The database writer's decisions, which the validating sink must repeat.
const std::vector<AliasCase> kAliasCases = {
    {"CITY", u"Austin", true},       {"CITY", u"Portland", true},   {"CITY", u"AUSTIN", false},
    {"CITY", u"Austin ", false},     {"CITY", u"Dallas", false},    {"CITY", u"", false},
    {"STATE", u"TX", true},          {"STATE", u"OR", false},       {"STATE", u"", false},
    {"STREET", u"NOWHERE", true},    {"STREET", u"", true},
};

// Matching is exact and case-sensitive for CITY and STATE, so "AUSTIN" and "Austin " fail. An
// empty canonical is refused for both, even though the third record stores an empty STATE, while
// STREET, a value field, accepts anything.
TEST(ValidatingDbCreator, RejectsTheAliasesTheDatabaseWriterRejects) {
  KavoTest::ScratchFolder folder;
  KavoTest::CaptureLog cap;
  Kavo::DbInfo info;
  info.fileName = folder.file("agree.kavo");
  Kavo::SqliteCreator writer(info, "", cap.log);
  Kavo::ValidatingDbCreator validating({"CITY", "STATE", "STREET"});
  loadRecords(writer);
  loadRecords(validating);
  for (const AliasCase& c : kAliasCases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + Kavo::toNarrow(c.canonical) + "\"");
    EXPECT_EQ(writer.addAlias(writer.getField(c.field), c.canonical, {u"X"}), c.accepted);
    EXPECT_EQ(validating.addAlias(validating.getField(c.field), c.canonical, {u"X"}), c.accepted);
  }
}

// A field left out of the name list, or every field when the list is empty, accepts any canonical
// value.
TEST(ValidatingDbCreator, KeepsOnlyTheValuesOfAliasedFields) {
  // STATE is not named: its aliases are accepted as before, whatever their canonical value.
  Kavo::ValidatingDbCreator named({"CITY"});
  loadRecords(named);
  EXPECT_FALSE(named.addAlias(named.getField("CITY"), u"Dallas", {u"D"}));
  EXPECT_TRUE(named.addAlias(named.getField("STATE"), u"OR", {u"O"}));

  Kavo::ValidatingDbCreator unnamed;
  loadRecords(unnamed);
  EXPECT_TRUE(unnamed.addAlias(unnamed.getField("CITY"), u"Dallas", {u"D"}));
}

// Names from delimited and fixed-width alias files are collected once each, although STREET
// appears twice. The alias file without a Field and the word list file add nothing.
TEST(AliasedFieldNames, NamesTheFieldOfEveryAliasFile) {
  KavoTest::ScratchFolder dir;
  KavoTest::CaptureLog cap;
  auto definition = KavoTest::loadDefinition(
      dir,
      "<DelimitedAddressFile fileName=\"a.txt\" fieldDelimiter=\"|\">"
      "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">STREET</Field></DelimitedAddressFile>\n"
      "<DelimitedAliasFile fileName=\"s.txt\" tableDelimiter=\"=\"><Field aliasListDelimiter=\";\">STREET</Field>"
      "</DelimitedAliasFile>\n"
      "<FixedWidthAliasFile fileName=\"c.txt\" canonicalBeginCol=\"1\" canonicalEndCol=\"5\" aliasBeginCol=\"6\" "
      "aliasEndCol=\"9\"><Field>CITY</Field></FixedWidthAliasFile>\n"
      "<DelimitedAliasFile fileName=\"t.txt\" tableDelimiter=\"=\"><Field>STREET</Field></DelimitedAliasFile>\n"
      "<DelimitedAliasFile fileName=\"none.txt\" tableDelimiter=\"=\"/>\n"
      "<WordListFile fileName=\"w.txt\"><Field>TYPE</Field></WordListFile>\n",
      cap.log);
  EXPECT_EQ(Kavo::aliasedFieldNames(definition->model()), (std::set<std::string>{"CITY", "STREET"}));
}

}  // namespace
