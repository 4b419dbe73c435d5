/*
 * Tests drive SqliteCreator through the DbCreator interface and read the finished database back
 * with plain SQL. addField and addRecord turn short test descriptions into createField and
 * addAddressRecord calls. The fixture gives each test a scratch folder, a DbInfo aimed at path_
 * and helpers that query path_ after finish has renamed the temporary file to the final name. The
 * tests cover the schema and rows, key sharing between the two record tables, alias and word-list
 * rules, and identifier quoting. They also cover the temporary-file life cycle, including refused
 * construction, a failed rename and a commit that fails under a file size limit.
 */
#include "sinks/SqliteCreator.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "patterns/AddressPattern.h"
#include "platform/Program.h"
#include "sqlite/SqlText.h"
#include "sqlite/SqliteError.h"
#include "support/CaptureLog.h"
#include "support/CodecFiles.h"
#include "support/DatabaseRows.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::FieldPtr;
using Kavo::RangedValue;
using Kavo::RangeType;
using Kavo::SqliteCreator;
using KavoTest::Row;
namespace fs = std::filesystem;

// Value sets none of the flags, so such a field is a plain value field; each other kind sets
// exactly one flag.
enum class Kind { Query, Normalize, Value, OutputOnly, WordList, Ranged };

// allow is forwarded unchanged. As the HOUSE and UNIT rows of the first test show, its six flags
// land in order in the six Allow columns, from AllowLeadingAlphaNoise to AllowTransposedAlpha.
FieldPtr addField(Kavo::DbCreator& sink, const std::string& name, Kind kind, char16_t delimiter = 0,
                  bool caseSensitive = false, Kavo::AllowFlags allow = {}) {
  return sink.createField(name, {.isRanged = kind == Kind::Ranged,
                                 .rangeDelimiter = delimiter,
                                 .isQueryField = kind == Kind::Query,
                                 .isNormalizeField = kind == Kind::Normalize,
                                 .isOutputOnlyField = kind == Kind::OutputOnly,
                                 .isWordListField = kind == Kind::WordList,
                                 .isCaseSensitive = caseSensitive,
                                 .allowFlags = allow});
}

// The default member initializers let a test brace-initialize only the leading parts it needs,
// such as values alone or values and ranged.
struct RecordValues {
  std::map<std::string, std::u16string> values = {};
  std::map<std::string, RangedValue> ranged = {};
  Kavo::OutputOnlyValues outputOnly = {};
};

// Builds a record sized by the registry's slot counts and stores each value at the index given by
// its field's id; at() throws for an id outside the slot array. Output-only values are passed
// beside the record, keyed by field name.
void addRecord(Kavo::DbCreator& sink, const RecordValues& in) {
  Kavo::DbRecord record(sink.registry().valueSlotCount(), sink.registry().rangedSlotCount());
  for (const auto& [name, value] : in.values) record.values.at(static_cast<size_t>(sink.getField(name)->id())) = value;
  for (const auto& [name, value] : in.ranged) {
    record.rangedValues.at(static_cast<size_t>(sink.getField(name)->id())) = value;
  }
  sink.addAddressRecord(record, in.outputOnly);
}

class SqliteCreatorTest : public ::testing::Test {
 protected:
  // The version and compile time are fixed so stored rows can be compared literally, while
  // dataName and expire vary per test.
  Kavo::DbInfo info(std::string dataName = "Austin", Kavo::DateTime expire = {}) {
    Kavo::DbInfo i;
    i.fileName = path_;
    i.dataName = std::move(dataName);
    i.dataVersion = "2024.1";
    i.expireDateTime = expire;
    i.compileDateTime = {2024, 3, 9, 8, 5};  // one digit each but the year: zero-filled
    return i;
  }
  std::unique_ptr<SqliteCreator> create(const std::string& password = "") {
    return std::make_unique<SqliteCreator>(info(), password, cap_.log);
  }
  std::vector<Row> rows(const std::string& sql) { return KavoTest::queryRows(path_, sql); }
  std::vector<Row> columns(const std::string& table) {
    std::vector<Row> out;
    for (const Row& r : rows("PRAGMA table_info(" + Kavo::quoteIdentifier(table) + ")")) {
      out.push_back({r[1], r[2], r[4]});  // name, type, default
    }
    return out;
  }
  // symlink_status makes a dangling symbolic link count as existing, where fs::exists on the path
  // would follow the link.
  bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

  // folder_ must stay declared before path_, because path_ is initialized from it in declaration
  // order.
  KavoTest::ScratchFolder folder_;
  std::string path_ = folder_.file("city.kavo");
  // Whether any temporary file of a writer of city.kavo is in the folder.
  bool anyTemporaryFile() {
    // Every entry is tested, directories included, so a leftover under any temporary name is
    // caught.
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      if (SqliteCreator::isTemporaryFileName("city.kavo", entry.path().filename().string())) return true;
    return false;
  }
  // cap_.log is handed to every creator the fixture makes, so log lines can be checked afterwards.
  KavoTest::CaptureLog cap_;
};

// Seven fields of every kind and two records check the exact schema text and the FieldProps row of
// each field. They also check how values split: query and normalize fields go to AddressRecords1,
// while ranged, value and output-only fields go to AddressRecords2, linked by Key1To2.
TEST_F(SqliteCreatorTest, WritesSchemaFieldPropsAndRecordColumns) {
  {
    // Quotes in the data name and the password check that both are stored exactly as given.
    SqliteCreator sink(info("O'Brien \"City\"", {2030, 12, 31, 0, 0}), "pa'ss\"; word", cap_.log);
    addField(sink, "ZIP", Kind::Query);
    addField(sink, "CITY", Kind::Query);
    addField(sink, "STREET", Kind::Normalize);
    // The delimiter '-' is stored as 45, and the allow flags 1,0,1,0,1,0 appear unchanged in
    // FieldProps.
    addField(sink, "HOUSE", Kind::Ranged, '-', false, {true, false, true, false, true, false});
    addField(sink, "UNIT", Kind::Ranged, 0, false, {false, true, false, true, false, true});
    addField(sink, "NAME", Kind::Value, 0, true);
    addField(sink, "ID", Kind::OutputOnly, 0, true);
    addRecord(sink, {{{"ZIP", u"78701"}, {"CITY", u"AUSTIN"}, {"STREET", u"CONGRESS"}, {"NAME", u"Capitol"}},
                     {{"HOUSE", {u"", u"100", u"198", RangeType::Even}}, {"UNIT", {u"", u"1", u"9", RangeType::Odd}}},
                     {{"ID", u"7"}}});
    addRecord(sink, {{{"ZIP", u"78701"}, {"CITY", u"AUSTIN"}, {"STREET", u"CONGRESS"}, {"NAME", u"Ünïcode ✓"}},
                     {{"HOUSE", {u"", u"101", u"", RangeType::Both}}},
                     {}});
    EXPECT_EQ(sink.dbInfo().fileName, path_);
    // compilerVersion is only filled in by finish, so it is checked after that call.
    sink.finish();
    EXPECT_EQ(sink.dbInfo().compilerVersion, Kavo::GetProgramVersion().text());
  }
  EXPECT_FALSE(anyTemporaryFile());
  // The file is encrypted: no plain SQLite header.
  auto bytes = KavoTest::readBytes(path_);
  // The assertion sets a lower bound of 8192 bytes on the finished file's size.
  ASSERT_GE(bytes.size(), 8192u);
  EXPECT_FALSE(KavoTest::containsBytes(bytes, "SQLite format 3"));

  EXPECT_EQ(rows("SELECT * FROM Password"), (std::vector<Row>{{"pa'ss\"; word"}}));
  EXPECT_EQ(rows("SELECT DataName,DataVersion,CompilerVersion,ExpireDate,IsForMobile FROM DbInfo"),
            (std::vector<Row>{{"O'Brien \"City\"", "2024.1", Kavo::GetProgramVersion().text(), "2030-12-31", "0"}}));
  EXPECT_EQ(rows("SELECT CompileDate,CompileTime FROM DbInfo"), (std::vector<Row>{{"2024-03-09", "08:05"}}));

  EXPECT_EQ(rows("SELECT type,name,sql FROM sqlite_master WHERE name IN ('Password','DbInfo','FieldProps') "
                 "ORDER BY rowid"),
            (std::vector<Row>{
                {"table", "Password", "CREATE TABLE Password (Decompiler TEXT NOT NULL)"},
                {"table", "DbInfo",
                 "CREATE TABLE DbInfo (DataName TEXT NOT NULL,DataVersion TEXT NOT NULL,CompilerVersion TEXT NOT "
                 "NULL,CompileDate TEXT NOT NULL,CompileTime TEXT NOT NULL,ExpireDate TEXT,IsForMobile INT NOT NULL)"},
                {"table", "FieldProps",
                 "CREATE TABLE FieldProps (Name TEXT NOT NULL,IsRanged INT NOT NULL,RangeDelimiter INT NOT "
                 "NULL,IsQueryField INT NOT NULL,IsNormalizeField INT NOT NULL,IsOutputOnlyField INT NOT "
                 "NULL,IsCaseSensitive INT NOT NULL,AllowLeadingAlphaNoise INT NOT NULL,AllowMissingTrailingAlpha "
                 "INT NOT NULL,AllowTrailingAlphaNoise INT NOT NULL,AllowTrailingDashNoise INT NOT "
                 "NULL,AllowTrailingSlashNoise INT NOT NULL,AllowTransposedAlpha INT NOT NULL,MinLength INT, "
                 "MaxLength INT, MinWords INT, MaxWords INT, HasDigit INT, HasAlpha INT, HasPunct INT)"}}));
  // sqlite_sequence is created by SQLite for the first AUTOINCREMENT table, and it appears right
  // after AddressRecords1 and before AddressRecords2.
  EXPECT_EQ(rows("SELECT type,name FROM sqlite_master ORDER BY rowid"),
            (std::vector<Row>{{"table", "Password"},
                              {"table", "DbInfo"},
                              {"table", "FieldProps"},
                              {"table", "AddressRecords1"},
                              {"table", "sqlite_sequence"},
                              {"table", "AddressRecords2"}}));

  // One row per field in creation order; statistics NULL until the first statistics update.
  const std::string n7 = "NULL,NULL,NULL,NULL,NULL,NULL,NULL";
  // Each row's columns are joined with commas so that a whole FieldProps row compares as one
  // string.
  std::vector<std::string> fieldProps;
  for (const Row& r : rows("SELECT * FROM FieldProps ORDER BY rowid")) {
    std::string joined;
    for (const std::string& v : r) joined += (joined.empty() ? "" : ",") + v;
    fieldProps.push_back(joined);
  }
  EXPECT_EQ(fieldProps, (std::vector<std::string>{
                            "ZIP,0,0,1,0,0,0,0,0,0,0,0,0," + n7,
                            "CITY,0,0,1,0,0,0,0,0,0,0,0,0," + n7,
                            "STREET,0,0,0,1,0,0,0,0,0,0,0,0," + n7,
                            "HOUSE,1,45,0,0,0,0,1,0,1,0,1,0," + n7,
                            "UNIT,1,0,0,0,0,0,0,1,0,1,0,1," + n7,
                            "NAME,0,0,0,0,0,1,0,0,0,0,0,0," + n7,
                            "ID,0,0,0,0,1,1,0,0,0,0,0,0," + n7,
                        }));

  // Every data column is TEXT with default '', while Key1To2 is INTEGER with default NULL.
  EXPECT_EQ(columns("AddressRecords1"), (std::vector<Row>{{"Key1To2", "INTEGER", "NULL"},
                                                          {"ZIP", "TEXT", "''"},
                                                          {"CITY", "TEXT", "''"},
                                                          {"STREET", "TEXT", "''"}}));
  // Each ranged field becomes three columns, _LowerBound, _UpperBound and _RangeType, followed
  // here by the value and output-only columns.
  EXPECT_EQ(columns("AddressRecords2"), (std::vector<Row>{{"Key1To2", "INTEGER", "NULL"},
                                                          {"HOUSE_LowerBound", "TEXT", "''"},
                                                          {"HOUSE_UpperBound", "TEXT", "''"},
                                                          {"HOUSE_RangeType", "TEXT", "''"},
                                                          {"UNIT_LowerBound", "TEXT", "''"},
                                                          {"UNIT_UpperBound", "TEXT", "''"},
                                                          {"UNIT_RangeType", "TEXT", "''"},
                                                          {"NAME", "TEXT", "''"},
                                                          {"ID", "TEXT", "''"}}));
  // There is only one row because both records share ZIP, CITY and STREET. In AddressRecords2,
  // Even, Odd and Both are stored as E, O and B, and the second record's absent UNIT gives empty
  // bounds with type B.
  EXPECT_EQ(rows("SELECT * FROM AddressRecords1"), (std::vector<Row>{{"1", "78701", "AUSTIN", "CONGRESS"}}));
  // A missing output-only value is stored as empty text; the second record reuses key 1.
  EXPECT_EQ(rows("SELECT * FROM AddressRecords2 ORDER BY rowid"),
            (std::vector<Row>{{"1", "100", "198", "E", "1", "9", "O", "Capitol", "7"},
                              {"1", "101", "", "B", "", "", "B", "Ünïcode ✓", ""}}));
}

// Key1To2 numbers distinct (CITY, STREET) pairs from 1 in first-seen order. A repeated pair reuses
// its number, whether it repeats at once or after other pairs.
TEST_F(SqliteCreatorTest, DistinctKeysShareOneAddressRecords1Row) {
  struct Case {
    std::u16string city, street;
    std::string key1To2;
  };
  const std::vector<Case> cases = {
      {u"", u"", "1"},         // the first key gets 1, also when empty
      {u"A", u"X", "2"},       {u"A", u"X", "2"},  // same as the previous record
      {u"B", u"X", "3"},       {u"A", u"X", "2"},  // found among the earlier keys
      {u"", u"MAIN", "4"},     {u"MAIN", u"", "5"},  // an empty value still separates the key parts
      {u"a", u"X", "6"},                             // keys are case-sensitive
      {u"", u"", "1"},
  };
  {
    auto sink = create();
    addField(*sink, "CITY", Kind::Query);
    addField(*sink, "STREET", Kind::Query);
    // SEQ carries the record index so each AddressRecords2 row can be matched to its case.
    addField(*sink, "SEQ", Kind::Value);
    for (size_t i = 0; i < cases.size(); ++i) {
      addRecord(*sink, {{{"CITY", cases[i].city}, {"STREET", cases[i].street},
                         {"SEQ", Kavo::widenBytes(std::to_string(i))}}});
    }
    sink->finish();
  }
  auto linked = rows("SELECT SEQ,Key1To2 FROM AddressRecords2 ORDER BY rowid");
  ASSERT_EQ(linked.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(linked[i], (Row{std::to_string(i), cases[i].key1To2})) << "record " << i;
  }
  // Each distinct pair is stored once, giving six rows for nine records.
  EXPECT_EQ(rows("SELECT Key1To2,CITY,STREET FROM AddressRecords1 ORDER BY Key1To2"),
            (std::vector<Row>{{"1", "", ""},
                              {"2", "A", "X"},
                              {"3", "B", "X"},
                              {"4", "", "MAIN"},
                              {"5", "MAIN", ""},
                              {"6", "a", "X"}}));
}

// A record whose range type is outside the enum throws invalid_argument and leaves no row in
// either table. C then takes key 2, so the refused record B used up no key.
TEST_F(SqliteCreatorTest, UnknownRangeTypeStoresNothingOfTheRecord) {
  {
    auto sink = create();
    addField(*sink, "CITY", Kind::Query);
    addField(*sink, "HOUSE", Kind::Ranged);
    addRecord(*sink, {{{"CITY", u"A"}}, {{"HOUSE", {u"", u"1", u"3", RangeType::Odd}}}});
    try {
      // The value 3 is cast into RangeType to reach the unknown-value branch.
      addRecord(*sink, {{{"CITY", u"B"}}, {{"HOUSE", {u"", u"1", u"3", static_cast<RangeType>(3)}}}});
      FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Unknown range type value");
    }
    addRecord(*sink, {{{"CITY", u"C"}}, {{"HOUSE", {u"", u"2", u"4", RangeType::Even}}}});
    sink->finish();
  }
  EXPECT_EQ(rows("SELECT Key1To2,CITY FROM AddressRecords1"), (std::vector<Row>{{"1", "A"}, {"2", "C"}}));
  EXPECT_EQ(rows("SELECT * FROM AddressRecords2"), (std::vector<Row>{{"1", "1", "3", "O"}, {"2", "2", "4", "E"}}));
}

// Statistics accumulate per field across updates, and FieldProps holds what the last
// updateFieldStatistics wrote. For example, UPPER keeps MaxWords 2 from "MAIN  ST" and MinLength 1
// from the later "A".
TEST_F(SqliteCreatorTest, StatisticsHoldTheLastUpdate) {
  {
    auto sink = create();
    // NONE is never given a value, yet after an update its row reads zeros; the first test shows
    // NULL for fields when no update ran at all.
    auto none = addField(*sink, "NONE", Kind::Query);
    auto upper = addField(*sink, "UPPER", Kind::Value);
    auto lower = addField(*sink, "LOWER", Kind::Value);
    auto mixed = addField(*sink, "MIXED", Kind::Value);
    addRecord(*sink, {});
    upper->updateStatistics(u"MAIN  ST");
    sink->updateFieldStatistics();
    upper->updateStatistics(u"A");
    lower->updateStatistics(u"abc");
    mixed->updateStatistics(u"Ab1-");
    sink->updateFieldStatistics();
    sink->finish();
    (void)none;
  }
  EXPECT_EQ(rows("SELECT Name,MinLength,MaxLength,MinWords,MaxWords,HasDigit,HasAlpha,HasPunct FROM FieldProps"),
            (std::vector<Row>{{"NONE", "0", "0", "0", "0", "0", "0", "0"},
                              {"UPPER", "1", "6", "1", "2", "0", "2", "0"},
                              {"LOWER", "3", "3", "1", "1", "0", "3", "0"},
                              {"MIXED", "4", "4", "1", "1", "1", "1", "1"}}));
}

// With no expire date and an empty password, DbInfo stores 0000-00-00 and Password still gets one
// row holding empty text.
TEST_F(SqliteCreatorTest, NoExpirationDateIsStoredAsZeroDate) {
  create()->finish();
  EXPECT_EQ(rows("SELECT DataName,ExpireDate FROM DbInfo"), (std::vector<Row>{{"Austin", "0000-00-00"}}));
  EXPECT_EQ(rows("SELECT Decompiler FROM Password"), (std::vector<Row>{{""}}));
}

// addAlias accepts an alias only when its canonical value exactly matches a value stored in the
// field's AddressRecords1 column; a field outside that table is accepted without a check. An
// Alias_ table appears only for a field with at least one accepted alias.
TEST_F(SqliteCreatorTest, AliasesNeedAnExistingCanonicalValueInKeyFields) {
  struct Case {
    std::string field;
    std::u16string canonical;
    std::vector<std::u16string> aliases;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"CITY", u"AUSTIN", {u"AUS", u"ATX"}, true},
      {"CITY", u"DALLAS", {u"DAL"}, false},
      {"CITY", u"austin", {u"AU"}, false},  // exact, case-sensitive comparison
      {"STREET", u"ELM", {u"E"}, false},    // first alias of the field refused: no table
      {"NAME", u"NOBODY", {u"NB"}, true},   // not in AddressRecords1: never tested
      {"CITY", u"AUSTIN", {u"AUSTN"}, true},
  };
  {
    auto sink = create();
    addField(*sink, "CITY", Kind::Query);
    addField(*sink, "STREET", Kind::Normalize);
    addField(*sink, "NAME", Kind::Value);
    addRecord(*sink, {{{"CITY", u"AUSTIN"}, {"STREET", u"MAIN"}, {"NAME", u"X"}}});
    for (const Case& c : cases) {
      auto field = sink->getField(c.field);
      // Each case is bracketed by beginAliases and endAliases, which create and drop the lookup
      // index used for the check.
      sink->beginAliases(field);
      EXPECT_EQ(sink->addAlias(field, c.canonical, c.aliases), c.accepted) << c.field;
      sink->endAliases(field);
    }
    sink->finish();
  }
  EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name LIKE 'Alias%' ORDER BY rowid"),
            (std::vector<Row>{{"Alias_CITY"}, {"Alias_NAME"}}));
  // The rows keep insertion order, with the canonical value first and the alias second.
  EXPECT_EQ(rows("SELECT * FROM Alias_CITY ORDER BY rowid"),
            (std::vector<Row>{{"AUSTIN", "AUS"}, {"AUSTIN", "ATX"}, {"AUSTIN", "AUSTN"}}));
  EXPECT_EQ(rows("SELECT * FROM Alias_NAME"), (std::vector<Row>{{"NOBODY", "NB"}}));
  EXPECT_EQ(rows("SELECT sql FROM sqlite_master WHERE name = 'Alias_CITY'"),
            (std::vector<Row>{{"CREATE TABLE \"Alias_CITY\" (CanonicalValue TEXT NOT NULL,AliasValue TEXT NOT NULL)"}}));
  // The temporary lookup indexes are gone.
  EXPECT_TRUE(rows("SELECT name FROM sqlite_master WHERE type = 'index'").empty());
}

// beginAliases creates a named index on the field's AddressRecords1 column, so a second begin
// fails inside SQLite until endAliases drops the index. endAliases on an index that is already
// gone does nothing.
TEST_F(SqliteCreatorTest, AliasLookupIndexLivesFromBeginToEnd) {
  auto sink = create();
  auto city = addField(*sink, "CITY", Kind::Query);
  auto name = addField(*sink, "NAME", Kind::Value);
  addRecord(*sink, {{{"CITY", u"A"}, {"NAME", u"B"}}});
  sink->beginAliases(city);
  // A second index of the same name cannot be created while the first exists.
  EXPECT_THROW(sink->beginAliases(city), Kavo::SqliteError);
  sink->endAliases(city);
  sink->endAliases(city);  // already gone: nothing to drop
  EXPECT_NO_THROW(sink->beginAliases(city));
  sink->endAliases(city);
  // A field outside AddressRecords1 gets no index.
  sink->beginAliases(name);
  EXPECT_NO_THROW(sink->beginAliases(name));
  sink->endAliases(name);
}

// Before any record is added, each index operation throws logic_error with its own message;
// createIndexes says "indexes" where the other two say "index".
TEST_F(SqliteCreatorTest, IndexOperationsNeedRecords) {
  auto sink = create();
  auto city = addField(*sink, "CITY", Kind::Query);
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { sink->createIndexes({}); }, "Cannot create indexes unless address records are added"},
      {[&] { sink->beginAliases(city); }, "Cannot create index unless address records are added"},
      {[&] { sink->endAliases(city); }, "Cannot remove index unless address records are added"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// After the first record, every kind of field except word lists throws logic_error and leaves
// nothing registered. A word-list field is still accepted, and it adds no record column, as the
// final column count shows.
TEST_F(SqliteCreatorTest, WordListFieldsMayFollowRecordsOtherFieldsMayNot) {
  {
    auto sink = create();
    addField(*sink, "CITY", Kind::Query);
    addField(*sink, "NAME", Kind::Value);
    addRecord(*sink, {{{"CITY", u"A"}, {"NAME", u"B"}}});
    for (Kind kind : {Kind::Query, Kind::Normalize, Kind::Value, Kind::OutputOnly, Kind::Ranged}) {
      try {
        addField(*sink, "LATE", kind);
        ADD_FAILURE() << "late field accepted";
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot add field after address records have been added");
      }
      // getField throws for the refused name, so the failed createField left no field behind.
      EXPECT_THROW(sink->getField("LATE"), std::logic_error);
    }
    auto words = addField(*sink, "STREETTYPE", Kind::WordList);
    // Words containing quotes and non-ASCII letters are stored unchanged, one row each, in
    // insertion order.
    sink->addWordList(words, {u"AVE", u"O'ST", u"STRASSE", u"ÜBER"});
    addRecord(*sink, {{{"CITY", u"C"}, {"NAME", u"D"}}});  // the inserts keep their columns
    sink->finish();
  }
  EXPECT_EQ(rows("SELECT Name FROM FieldProps"), (std::vector<Row>{{"CITY"}, {"NAME"}, {"STREETTYPE"}}));
  EXPECT_EQ(rows("SELECT Value FROM WordList_STREETTYPE ORDER BY rowid"),
            (std::vector<Row>{{"AVE"}, {"O'ST"}, {"STRASSE"}, {"ÜBER"}}));
  EXPECT_EQ(rows("SELECT count(*) FROM AddressRecords2"), (std::vector<Row>{{"2"}}));
  // The two columns are Key1To2 and NAME: CITY lives in AddressRecords1, and the word list has no
  // column.
  EXPECT_EQ(columns("AddressRecords2").size(), 2u);
}

// Field names and values that carry quotes and SQL fragments reach every table name, column name
// and row unchanged. The count of 9 tables shows that no fragment ran: Password, DbInfo,
// FieldProps, two record tables, sqlite_sequence, two Alias_ tables and one WordList_ table.
TEST_F(SqliteCreatorTest, FieldNamesWithSqlTextAreStoredAsTheyAre) {
  const std::string query = "C\"ITY\"; DROP TABLE Password;--";
  const std::string value = "it's'); DROP TABLE FieldProps;--";
  const std::string ranged = "H\"N";
  const std::string output = "o'o\"";
  const std::string words = "w\"l'); DROP TABLE DbInfo;--";
  {
    auto sink = create("secret");
    auto q = addField(*sink, query, Kind::Query);
    auto v = addField(*sink, value, Kind::Value);
    auto r = addField(*sink, ranged, Kind::Ranged, ';');
    addField(*sink, output, Kind::OutputOnly);
    addField(*sink, "LOT", Kind::Ranged, u'\u00e9');  // stored as its code unit value
    addRecord(*sink, {{{query, u"A'B"}, {value, u"\"V\""}}, {{ranged, {u"", u"1", u"2", RangeType::Both}}},
                      {{output, u"O"}}});
    // Only the query field is updated, so it alone has MaxLength 3; the word-list field created
    // after the update keeps NULL.
    q->updateStatistics(u"A'B");
    sink->updateFieldStatistics();
    sink->beginAliases(q);
    EXPECT_TRUE(sink->addAlias(q, u"A'B", {u"AB"}));
    sink->endAliases(q);
    // v is a value field, and addAlias is called on it without beginAliases and accepts a
    // canonical value that no record holds.
    EXPECT_TRUE(sink->addAlias(v, u"x", {u"y"}));
    auto w = addField(*sink, words, Kind::WordList);
    sink->addWordList(w, {u"W"});
    sink->finish();
    (void)r;
  }
  using Kavo::quoteIdentifier;
  EXPECT_EQ(rows("SELECT Decompiler FROM Password"), (std::vector<Row>{{"secret"}}));
  EXPECT_EQ(rows("SELECT Name,RangeDelimiter,MaxLength FROM FieldProps ORDER BY rowid"),
            (std::vector<Row>{{query, "0", "3"}, {value, "0", "0"}, {ranged, "59", "0"}, {output, "0", "0"},
                              {"LOT", "233", "0"}, {words, "0", "NULL"}}));
  EXPECT_EQ(rows("SELECT " + quoteIdentifier(query) + " FROM AddressRecords1"), (std::vector<Row>{{"A'B"}}));
  EXPECT_EQ(rows("SELECT " + quoteIdentifier(value) + "," + quoteIdentifier(ranged + "_LowerBound") + "," +
                 quoteIdentifier(ranged + "_RangeType") + "," + quoteIdentifier(output) + " FROM AddressRecords2"),
            (std::vector<Row>{{"\"V\"", "1", "B", "O"}}));
  EXPECT_EQ(rows("SELECT * FROM " + quoteIdentifier("Alias_" + query)), (std::vector<Row>{{"A'B", "AB"}}));
  EXPECT_EQ(rows("SELECT * FROM " + quoteIdentifier("Alias_" + value)), (std::vector<Row>{{"x", "y"}}));
  EXPECT_EQ(rows("SELECT * FROM " + quoteIdentifier("WordList_" + words)), (std::vector<Row>{{"W"}}));
  EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), (std::vector<Row>{{"9"}}));
}

// ---- Completion and failure paths ----

TEST_F(SqliteCreatorTest, WritesUnderTemporaryNameUntilFinished) {
  // The temporary file exists from construction in the final file's folder, and finish renames it
  // into place. A second finish throws logic_error, and destruction after a successful finish
  // keeps the file.
  auto sink = create();
  const std::string partial = sink->temporaryFileName();
  EXPECT_EQ(fs::path(partial).parent_path(), fs::path(path_).parent_path());
  EXPECT_TRUE(SqliteCreator::isTemporaryFileName("city.kavo", fs::path(partial).filename().string())) << partial;
  EXPECT_TRUE(exists(partial));
  EXPECT_FALSE(exists(path_));
  sink->finish();
  EXPECT_FALSE(exists(partial));
  EXPECT_TRUE(exists(path_));
  EXPECT_THROW(sink->finish(), std::logic_error);
  sink.reset();
  EXPECT_TRUE(exists(path_));  // destruction after finish() keeps the file
  EXPECT_EQ(rows("SELECT count(*) FROM DbInfo"), (std::vector<Row>{{"1"}}));
}

// Destroying an unfinished creator removes its temporary file even after pages have reached it,
// which leaves the folder empty.
TEST_F(SqliteCreatorTest, DestroyedWithoutFinishLeavesNoFile) {
  {
    auto sink = create();
    addField(*sink, "CITY", Kind::Query);
    addField(*sink, "NAME", Kind::Value);
    // More than the page cache holds, so pages reach the file before the end.
    for (int i = 0; i < 6000; ++i) {
      // Each CITY value is distinct and about 500 code units long, so the 6000 records fill many
      // AddressRecords1 rows.
      addRecord(*sink, {{{"CITY", Kavo::widenBytes(std::to_string(i)) + std::u16string(500, u'A')}, {"NAME", u"N"}}});
    }
  }
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

// A temporary name is accepted if it is the data file name, a dot, sixteen hexadecimal digits in
// either case and .partial, or the data file name plus .partial alone. The refused cases are
// fifteen digits, a non-hex digit, another word, another base name and a trailing suffix.
TEST(SqliteCreatorNames, TemporaryFileNames) {
  const struct {
    const char* candidate;
    bool temporary;
  } cases[] = {
      {"city.kavo.0123456789abcdef.partial", true},
      {"city.kavo.0123456789ABCDEF.partial", true},
      {"city.kavo.partial", true},  // the fixed name of earlier versions
      {"city.kavo", false},
      {"city.kavo.0123456789abcdeg.partial", false},
      {"city.kavo.0123456789abcde.partial", false},
      {"city.kavo.notes.partial", false},
      {"other.kavo.0123456789abcdef.partial", false},
      {"xcity.kavo.0123456789abcdef.partial", false},
      {"city.kavo.0123456789abcdef.partial.bak", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SqliteCreator::isTemporaryFileName("city.kavo", c.candidate), c.temporary) << c.candidate;
  // A data file name too long to take the run id keeps its first 230 bytes: still one file name.
  const std::string longName = std::string(245, 'n') + ".kavo";
  // The 245 + 5 = 250 byte name is cut to 230 bytes. Adding 17 bytes for the dot and digits and 8
  // for .partial gives 255 bytes, the usual file name length limit; the uncut form is not
  // recognised.
  EXPECT_TRUE(SqliteCreator::isTemporaryFileName(longName, longName.substr(0, 230) + ".0123456789abcdef.partial"));
  EXPECT_FALSE(SqliteCreator::isTemporaryFileName(longName, longName + ".0123456789abcdef.partial"));
}

// Constructing a creator deletes leftover temporary files of the same data file, whatever their
// size, and keeps files whose names only look similar.
TEST_F(SqliteCreatorTest, LeftoverTemporaryFilesAreRemoved) {
  const std::vector<std::string> leftovers = {"city.kavo.partial", "city.kavo.00000000000000aa.partial"};
  const std::vector<std::string> others = {"city.kavo.notes.partial", "other.kavo.00000000000000aa.partial"};
  for (const auto& name : leftovers) KavoTest::writeBytes(folder_.file(name), std::vector<std::uint8_t>(20000, 0x5A));
  for (const auto& name : others) KavoTest::writeBytes(folder_.file(name), {1});
  // A leftover that cannot be removed (a folder with content) is logged and does not stop the run.
  const std::string stuck = folder_.file("city.kavo.00000000000000bb.partial");
  // A directory with content under a temporary name cannot be removed, so its path is logged and
  // construction still succeeds.
  fs::create_directories(stuck + "/inside");
  create()->finish();
  EXPECT_EQ(rows("SELECT count(*) FROM Password"), (std::vector<Row>{{"1"}}));
  for (const auto& name : leftovers) EXPECT_FALSE(exists(folder_.file(name))) << name;
  for (const auto& name : others) EXPECT_TRUE(exists(folder_.file(name))) << name;
  EXPECT_TRUE(cap_.contains("W Cannot remove temporary file " + stuck));
}

// Each of three inputs makes construction throw: an existing target file, an empty fileName or a
// missing folder. None of them leaves a temporary file, changes the existing file or creates the
// folder.
TEST_F(SqliteCreatorTest, RefusedConstructionCreatesNothing) {
  KavoTest::writeBytes(path_, {1, 2, 3});
  try {
    create();
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create database, " + path_ + " already exists");
  }
  EXPECT_FALSE(anyTemporaryFile());
  EXPECT_EQ(KavoTest::readBytes(path_), (std::vector<std::uint8_t>{1, 2, 3}));

  Kavo::DbInfo empty;
  try {
    SqliteCreator sink(empty, "", cap_.log);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Empty DbInfo fileName parameter");
  }

  Kavo::DbInfo missingFolder = info();
  missingFolder.fileName = folder_.file("missing/city.kavo");
  try {
    SqliteCreator sink(missingFolder, "", cap_.log);
    FAIL() << "no exception";
  } catch (const Kavo::SqliteError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create database - ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(exists(folder_.file("missing")));
}

// When the rename in finish fails, finish throws runtime_error naming both paths and removes the
// temporary file itself, before destruction runs.
TEST_F(SqliteCreatorTest, FailedRenameLeavesNoFile) {
  auto sink = create();
  const std::string partial = sink->temporaryFileName();
  addField(*sink, "CITY", Kind::Query);
  // Something that cannot be replaced by a file appears under the final name meanwhile.
  fs::create_directories(path_ + "/inside");
  try {
    sink->finish();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot rename " + partial + " to " + path_);
  }
  EXPECT_FALSE(anyTemporaryFile());
  EXPECT_TRUE(fs::is_directory(path_));
  sink.reset();
  EXPECT_FALSE(anyTemporaryFile());
}

// Restores the file size limit and the SIGXFSZ disposition.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is lowered, so no write between the two steps can stop
  // the process. Only the soft limit changes; the hard limit is kept from saved_.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit first and the signal second, the reverse of the constructor, so the signal
  // stays ignored until writes can succeed again.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  // This is the disposition that signal returned; the destructor puts it back.
  sighandler_t previous_;
};

// A 64 KiB file size limit makes the commit in finish fail when it writes the cached pages. finish
// then throws SqliteError with the commit prefix, removes the temporary file and never creates the
// final one, and the later destruction leaves the folder empty.
TEST_F(SqliteCreatorTest, FailedCommitLeavesNoFile) {
  auto sink = create();
  addField(*sink, "CITY", Kind::Query);
  addField(*sink, "NAME", Kind::Value);
  // About 400 KB: stays in the page cache until the commit writes it.
  for (int i = 0; i < 400; ++i) {
    // At 1000 code units per NAME, the 400 records far exceed the 64 KiB limit set below.
    addRecord(*sink, {{{"CITY", Kavo::widenBytes(std::to_string(i))}, {"NAME", std::u16string(1000, u'N')}}});
  }
  std::string message;
  {
    // The limit is scoped so it is lifted before the checks and teardown write or remove files.
    FileSizeLimit limit(64 * 1024);
    try {
      sink->finish();
    } catch (const Kavo::SqliteError& e) {
      message = e.what();
    }
  }
  EXPECT_EQ(message.rfind("Cannot commit database - ", 0), 0u) << message;
  EXPECT_FALSE(anyTemporaryFile());
  EXPECT_FALSE(exists(path_));
  sink.reset();
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

}  // namespace
