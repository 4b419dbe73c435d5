/*
 * Checks how the SQLite writer creates indexes from address patterns. planSearchIndexes picks pair
 * or single indexes from each pattern's components in search order, and createIndexes builds them,
 * then the linking index and the query planner statistics. IndexedDatabase sets up a writer with
 * one record and fields of each kind, builds AddressPattern objects straight from field names and
 * search orders, and reads the finished file back as index descriptions. The tests check index
 * names and columns, the log lines, and, over many orderings, that every planned column exists in
 * AddressRecords1.
 */
#include "patterns/SearchIndexes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "patterns/AddressPattern.h"
#include "sinks/SqliteCreator.h"
#include "sqlite/SqlText.h"
#include "support/CaptureLog.h"
#include "support/CodecFiles.h"
#include "support/DatabaseRows.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::AddressPattern;
using Kavo::SqliteCreator;
using KavoTest::Row;

// One pattern line: field names with their search orders.
using Line = std::vector<std::pair<std::string, std::uint32_t>>;
using PatternLines = std::vector<Line>;

// A writer holding one record over query fields CITY, STREET, ZIP, AB, CD, ABCD and Q"X, the
// normalize field NORM, the value field HOUSENUM, the ranged field HOUSE and the word-list field WL.
// Only the query and normalize fields are columns of AddressRecords1.
class IndexedDatabase {
 public:
  // WL is created only after the record is added, so the slot counts read for that record leave it
  // out.
  IndexedDatabase() {
    Kavo::DbInfo info;
    info.fileName = path_;
    sink_ = std::make_unique<SqliteCreator>(info, "", cap_.log);
    // Q"X puts a double quote into field, column and index names.
    for (const char* name : {"CITY", "STREET", "ZIP", "AB", "CD", "ABCD", "Q\"X"}) {
      sink_->createField(name, {.isQueryField = true});
    }
    sink_->createField("NORM", {.isNormalizeField = true});
    sink_->createField("HOUSENUM", {});
    sink_->createField("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
    Kavo::DbRecord record(sink_->registry().valueSlotCount(), sink_->registry().rangedSlotCount());
    sink_->addAddressRecord(record, {});
    sink_->createField("WL", {.isWordListField = true});
  }

  SqliteCreator& sink() { return *sink_; }
  const KavoTest::CaptureLog& log() const { return cap_; }

  // No validation runs, so search orders are taken as given, and lines may list them out of order.
  std::vector<AddressPattern> patterns(const std::vector<PatternLines>& spec) {
    std::vector<AddressPattern> out;
    for (const PatternLines& lines : spec) {
      AddressPattern pattern;
      for (const Line& line : lines) {
        Kavo::ComponentLine components;
        for (const auto& [name, order] : line) {
          components.push_back(std::make_shared<Kavo::Component>(sink_->getField(name),
                                                                 Kavo::ComponentSettings{.searchOrder = order}));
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
        // A comma precedes each column except the first, which is recognised by the text still
        // ending in the opening bracket.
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

// Word-list components are dropped. From the first component that is a column of AddressRecords1,
// each next component in search order forms a pair with the one before while it is a query field,
// so STREET, CITY, ZIP gives two pairs. A normalize field can head the chain but not extend it,
// and when not even the first pair forms, a single index is made. Names join the two field names
// in byte order while the columns keep search order, and a name already made, by a pair or a
// single, is skipped.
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
      // A word-list component at search order 1 may be followed by any field; the chain starts
      // at the first column of AddressRecords1.
      {"a value field after a word-list field is left out",
       {{{{"WL", 1}, {"HOUSENUM", 2}, {"CITY", 3}, {"STREET", 4}}}},
       {"Index_CITYSTREET AddressRecords1(CITY,STREET)"}},
      {"a ranged field after a word-list field is left out",
       {{{{"WL", 1}, {"HOUSE", 2}, {"ZIP", 3}, {"HOUSENUM", 4}}}},
       {"Index_ZIP AddressRecords1(ZIP)"}},
      {"a normalize field can start the chain",
       {{{{"WL", 1}, {"HOUSENUM", 2}, {"NORM", 3}, {"CITY", 4}}}},
       {"Index_CITYNORM AddressRecords1(NORM,CITY)"}},
      {"no column of AddressRecords1: no index of its own", {{{{"WL", 1}, {"HOUSE", 2}, {"HOUSENUM", 3}}}}, {}},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexedDatabase db;
    db.sink().createIndexes(db.patterns(c.patterns));
    std::vector<std::string> expected = c.expected;
    // Every run also ends with the linking index on AddressRecords2, after any pattern index.
    expected.push_back("Index_Key1To2 AddressRecords2(Key1To2)");
    EXPECT_EQ(db.finishedIndexes(), expected);
    // sqlite_stat1 is the table that SQLite's ANALYZE fills; it must exist even when no pattern
    // index was made.
    EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), (std::vector<Row>{{"1"}}));
  }
}

// Messages carry the level prefix I. Pair messages name the fields in search order, STREET and
// CITY, not in the byte order of the index name.
TEST(SearchIndexes, EachStepIsLogged) {
  IndexedDatabase db;
  db.sink().createIndexes(db.patterns({{{{"STREET", 1}, {"CITY", 2}, {"ZIP", 3}}}, {{{"AB", 1}}}}));
  EXPECT_EQ(db.log().messages(), (std::vector<std::string>{"I Created index for STREET and CITY",
                                                           "I Created index for CITY and ZIP",
                                                           "I Created index for AB",
                                                           "I Created index for table linking",
                                                           "I Analyzed indexes for query planner"}));
}

// Whatever order the patterns search the fields in, the plan names only columns of
// AddressRecords1, and it has an index whenever the pattern searches one of them.
TEST(SearchIndexes, PlanNamesOnlyColumnsOfAddressRecords1) {
  IndexedDatabase db;
  const std::vector<std::string> names = {"CITY", "NORM", "HOUSENUM", "HOUSE", "WL", "STREET"};
  std::vector<std::string> order;
  // Every ordered choice of up to four of the fields, numbered 1, 2, ... in search order.
  std::function<void()> visit = [&] {
    if (!order.empty()) {
      Line line;
      for (std::size_t i = 0; i < order.size(); ++i) line.push_back({order[i], static_cast<std::uint32_t>(i + 1)});
      std::vector<Kavo::SearchIndex> plan = Kavo::planSearchIndexes(db.patterns({{line}}));
      bool searchesColumn = false;
      // Every name except HOUSENUM, HOUSE and WL is a column, matching the value, ranged and
      // word-list fields set up in IndexedDatabase.
      for (const std::string& name : order) searchesColumn |= name != "HOUSENUM" && name != "HOUSE" && name != "WL";
      std::string what;
      for (const std::string& name : order) what += name + " ";
      EXPECT_EQ(!plan.empty(), searchesColumn) << what;
      for (const Kavo::SearchIndex& index : plan) {
        EXPECT_TRUE(Kavo::isAddressRecords1Column(*index.first)) << what << index.name;
        // Only a pair index has a second column to check.
        if (index.second) {
          EXPECT_TRUE(Kavo::isAddressRecords1Column(*index.second)) << what << index.name;
        }
      }
    }
    if (order.size() == 4) return;
    for (const std::string& name : names) {
      if (std::find(order.begin(), order.end(), name) != order.end()) continue;
      order.push_back(name);
      visit();
      order.pop_back();
    }
  };
  visit();
}

// The test the plan relies on matches where the writer puts each kind of field.
TEST(SearchIndexes, ColumnsOfAddressRecords1AreTheWritersColumns) {
  IndexedDatabase db;
  db.sink().finish();
  std::set<std::string> columns;
  for (const Row& row : db.rows("SELECT name FROM pragma_table_info('AddressRecords1')")) columns.insert(row[0]);
  for (const auto& [name, field] : db.sink().registry().fields())
    EXPECT_EQ(Kavo::isAddressRecords1Column(*field), columns.count(name) == 1) << name;
}

}  // namespace
