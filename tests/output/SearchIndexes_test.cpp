/*
 * Tests how SqliteCreator turns address patterns into indexes on the AddressRecords1 table.
 * IndexedDatabase builds a writer with a fixed set of fields and one record, turns short specs of
 * field names and search orders into AddressPattern objects, and after finish() reads back each
 * index's name, table and columns from sqlite_master. The cases show the rules: components are
 * sorted by search order, each neighbouring pair of query fields gives a two-column index named
 * after both fields in byte order, and a name already used is skipped. Index_Key1To2 on
 * AddressRecords2 and the query planner statistics follow in every case.
 */
#include "output/SearchIndexes.h"

#include <gtest/gtest.h>

#include <utility>

#include "output/SqlText.h"
#include "output/SqliteCreator.h"
#include "output/SqliteError.h"
#include "patterns/AddressPattern.h"
#include "support/CaptureLog.h"
#include "support/CodecFiles.h"
#include "support/ScratchFolder.h"
#include "support/DatabaseRows.h"

namespace {

using Kavo::AddressPattern;
using Kavo::SqliteCreator;
using KavoTest::Row;

// One pattern line: field names with their search orders.
using Line = std::vector<std::pair<std::string, std::uint32_t>>;
using PatternLines = std::vector<Line>;

// A writer holding one record over query fields CITY, STREET, ZIP, AB, CD, ABCD and Q"X, the
// normalize field NORM, the value field HOUSENUM and the word-list field WL.
class IndexedDatabase {
 public:
  IndexedDatabase() {
    Kavo::DbInfo info;
    info.fileName = path_;
    sink_ = std::make_unique<SqliteCreator>(info, "", cap_.log);
    for (const char* name : {"CITY", "STREET", "ZIP", "AB", "CD", "ABCD", "Q\"X"}) {
      // The seven query fields set only the fourth flag; NORM sets the fifth, WL the seventh and
      // HOUSENUM none.
      sink_->createField(name, false, 0, true, false, false, false, false, {});
    }
    sink_->createField("NORM", false, 0, false, true, false, false, false, {});
    sink_->createField("HOUSENUM", false, 0, false, false, false, false, false, {});
    // The record has one zero for each value slot the registry holds at this point.
    Kavo::DbRecord record(sink_->registry().valueSlotCount(), 0);
    sink_->addAddressRecord(record, {});
    sink_->createField("WL", false, 0, false, false, false, true, false, {});
  }

  SqliteCreator& sink() { return *sink_; }
  const KavoTest::CaptureLog& log() const { return cap_; }

  // Each inner Line becomes one pattern line; fields are looked up by name, so every name must be
  // one created in the constructor.
  std::vector<AddressPattern> patterns(const std::vector<PatternLines>& spec) {
    std::vector<AddressPattern> out;
    for (const PatternLines& lines : spec) {
      AddressPattern pattern;
      for (const Line& line : lines) {
        Kavo::ComponentLine components;
        for (const auto& [name, order] : line) {
          // Only the field and the search order vary; the other component settings stay zero or
          // false.
          components.push_back(std::make_shared<Kavo::Component>(sink_->getField(name), order, 0, false, false, false));
        }
        pattern.lines.push_back(components);
      }
      out.push_back(std::move(pattern));
    }
    return out;
  }

  // Finishes the file; every index in it as "name table(columns)", in creation order.
  std::vector<std::string> finishedIndexes() {
    sink_->finish();
    std::vector<std::string> out;
    for (const Row& index :
         KavoTest::queryRows(path_, "SELECT name,tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY rowid")) {
      std::string text = index[0] + " " + index[1] + "(";
      for (const Row& column :
           KavoTest::queryRows(path_, "PRAGMA index_info(" + Kavo::quoteIdentifier(index[0]) + ")")) {
        // The comma is left out only right after the opening parenthesis.
        text += (text.back() == '(' ? "" : ",") + column[2];
      }
      out.push_back(text + ")");
    }
    return out;
  }

  std::vector<Row> rows(const std::string& sql) { return KavoTest::queryRows(path_, sql); }

 private:
  KavoTest::ScratchFolder folder_;
  std::string path_ = folder_.file("city.kavo");
  KavoTest::CaptureLog cap_;
  std::unique_ptr<SqliteCreator> sink_;
};

TEST(SearchIndexes, PatternsGiveTheirIndexes) {
  struct Case {
    const char* what;
    std::vector<PatternLines> patterns;
    std::vector<std::string> expected;  // before Index_Key1To2
  };
  const std::vector<Case> cases = {
      {"pair chain stops at a field that is not a query field",
       {{{{"CITY", 1}, {"STREET", 2}, {"HOUSENUM", 3}}}},
       {"Index_CITYSTREET AddressRecords1(CITY,STREET)"}},
      {"columns follow the search order, names the byte order",
       {{{{"STREET", 1}, {"CITY", 2}, {"ZIP", 3}}}},
       {"Index_CITYSTREET AddressRecords1(STREET,CITY)", "Index_CITYZIP AddressRecords1(CITY,ZIP)"}},
      {"components of all lines, sorted by search order",
       {{{{"ZIP", 3}}, {{"STREET", 2}, {"CITY", 1}}}},
       {"Index_CITYSTREET AddressRecords1(CITY,STREET)", "Index_STREETZIP AddressRecords1(STREET,ZIP)"}},
      {"the same pair again in the other order is skipped",
       {{{{"CITY", 1}, {"STREET", 2}}}, {{{"STREET", 1}, {"CITY", 2}}}},
       {"Index_CITYSTREET AddressRecords1(CITY,STREET)"}},
      {"second component not a query field: single index",
       {{{{"CITY", 1}, {"HOUSENUM", 2}, {"STREET", 3}}}},
       {"Index_CITY AddressRecords1(CITY)"}},
      {"a normalize field is not a query field", {{{{"CITY", 1}, {"NORM", 2}}}}, {"Index_CITY AddressRecords1(CITY)"}},
      {"one component", {{{{"ZIP", 1}}}}, {"Index_ZIP AddressRecords1(ZIP)"}},
      {"the same single index once", {{{{"ZIP", 1}}}, {{{"ZIP", 1}, {"HOUSENUM", 2}}}}, {"Index_ZIP AddressRecords1(ZIP)"}},
      {"word-list components are left out",
       {{{{"WL", 1}, {"CITY", 2}, {"STREET", 3}}}},
       {"Index_CITYSTREET AddressRecords1(CITY,STREET)"}},
      {"only word-list components: no index of its own", {{{{"WL", 1}}}}, {}},
      {"no patterns", {}, {}},
      {"pair name equal to a single name: the first wins",
       {{{{"AB", 1}, {"CD", 2}}}, {{{"ABCD", 1}}}},
       {"Index_ABCD AddressRecords1(AB,CD)"}},
      {"single name equal to a pair name: the first wins",
       {{{{"ABCD", 1}}}, {{{"AB", 1}, {"CD", 2}}}},
       {"Index_ABCD AddressRecords1(ABCD)"}},
      {"a prefix counts as the smaller name", {{{{"ABCD", 1}, {"AB", 2}}}}, {"Index_ABABCD AddressRecords1(ABCD,AB)"}},
      {"names with quotes", {{{{"Q\"X", 1}, {"CITY", 2}}}}, {"Index_CITYQ\"X AddressRecords1(Q\"X,CITY)"}},
  };
  // Worked example: STREET 1, CITY 2, ZIP 3 gives the pairs STREET-CITY and CITY-ZIP; the first is
  // named CITYSTREET because C sorts before S, but its columns keep the search order. AB sorts
  // before ABCD as its prefix, giving Index_ABABCD, and C sorts before Q, giving Index_CITYQ"X.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh database for each case, so index names from one case cannot collide with another's.
    IndexedDatabase db;
    db.sink().createIndexes(db.patterns(c.patterns));
    std::vector<std::string> expected = c.expected;
    // Every file ends with the linking index on AddressRecords2, whatever the patterns.
    expected.push_back("Index_Key1To2 AddressRecords2(Key1To2)");
    EXPECT_EQ(db.finishedIndexes(), expected);
    // sqlite_stat1 exists only once ANALYZE has run, so its presence shows the planner statistics
    // were gathered.
    EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), (std::vector<Row>{{"1"}}));
  }
}

TEST(SearchIndexes, EachStepIsLogged) {
  IndexedDatabase db;
  // Log messages name the fields in search order, not in the byte order of the index names, and
  // the linking and analyze steps come last.
  db.sink().createIndexes(db.patterns({{{{"STREET", 1}, {"CITY", 2}, {"ZIP", 3}}}, {{{"AB", 1}}}}));
  EXPECT_EQ(db.log().messages(), (std::vector<std::string>{"I Created index for STREET and CITY",
                                                           "I Created index for CITY and ZIP",
                                                           "I Created index for AB",
                                                           "I Created index for table linking",
                                                           "I Analyzed indexes for query planner"}));
}

TEST(SearchIndexes, FieldOutsideAddressRecords1CannotBeIndexed) {
  IndexedDatabase db;
  try {
    // A lone component that is neither a word-list field nor a query field still gets an index
    // attempt; HOUSENUM has no column in AddressRecords1, so preparing the statement fails.
    db.sink().createIndexes(db.patterns({{{{"HOUSENUM", 1}}}}));
    FAIL() << "no exception";
  } catch (const Kavo::SqliteError& e) {
    // rfind from position 0 checks that the message starts with the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot prepare command - ", 0), 0u) << e.what();
  }
}

}  // namespace
