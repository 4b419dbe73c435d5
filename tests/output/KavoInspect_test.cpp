// Runs the built kavo-inspect tool on files written through the codec.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "output/EncryptedDatabase.h"
#include "output/SqliteCommand.h"
#include "support/CodecFiles.h"

namespace {

class KavoInspectTest : public ::testing::Test {
 protected:
  // The database is created through the encrypted opener, so kavo-inspect must decrypt it; the
  // table name with a space needs quoting in every statement.
  void SetUp() override {
    Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path_, Kavo::DatabaseAccess::Create);
    for (const char* sql :
         {"PRAGMA page_size = 8192", "CREATE TABLE DbInfo (DataName TEXT, DataVersion TEXT)",
          "CREATE TABLE \"Alias_Street Name\" (CanonicalValue TEXT NOT NULL,AliasValue TEXT NOT NULL)"}) {
      Kavo::SqliteCommand(db.get(), sql).execute();
    }
    // A UTF-8 value with non-ASCII bytes and a NULL in the second column show how rows are
    // printed.
    Kavo::SqliteCommand(db.get(), "INSERT INTO DbInfo VALUES ('Stra\xC3\x9F" "e', NULL)").execute();
    Kavo::SqliteCommand alias(db.get(), "INSERT INTO \"Alias_Street Name\" VALUES (?, ?)");
    // Each execute binds the UTF-16 values to the two parameters in order and runs the prepared
    // statement again.
    alias.execute({u"MAIN ST", u"MAIN STREET"});
    alias.execute({u"HIGH ST", u"HIGH STREET"});
  }

  // The path is single-quoted for the shell; arguments are appended as given, so callers quote
  // their own, and 2>&1 sends error text into output too.
  int inspect(const std::string& arguments, std::string* output) {
    return KavoTest::runCommand(
        std::string(TAMSIC_BUILD_DIR) + "/kavo-inspect '" + path_ + "' " + arguments + " 2>&1",
        output);
  }

  KavoTest::TempFolder folder_;
  std::string path_ = folder_.file("data.kavo");
};

TEST_F(KavoInspectTest, ListsTablesWithRowCounts) {
  std::string output;
  EXPECT_EQ(inspect("", &output), 0);
  // Tables come sorted by name rather than in creation order, each followed by a tab and its row
  // count.
  EXPECT_EQ(output, "Alias_Street Name\t2\nDbInfo\t1\n");
}

TEST_F(KavoInspectTest, QueryAndDumpPrintTabSeparatedRows) {
  std::string output;
  EXPECT_EQ(inspect("--sql 'SELECT AliasValue, CanonicalValue FROM \"Alias_Street Name\" ORDER BY 1'",
                    &output),
            0);
  // --sql prints each result row as tab-separated values.
  EXPECT_EQ(output, "HIGH STREET\tHIGH ST\nMAIN STREET\tMAIN ST\n");
  EXPECT_EQ(inspect("--dump DbInfo", &output), 0);
  // A NULL prints as nothing between the tab and the newline.
  EXPECT_EQ(output, "Stra\xC3\x9F" "e\t\n");
  EXPECT_EQ(inspect("--dump 'Alias_Street Name'", &output), 0);
  // --dump gives the rows in insertion order.
  EXPECT_EQ(output, "MAIN ST\tMAIN STREET\nHIGH ST\tHIGH STREET\n");
}

TEST_F(KavoInspectTest, RefusesWritesAndUnreadableFiles) {
  std::string output;
  // A write is refused with exit code 1, and so is a second statement after a SELECT.
  EXPECT_EQ(inspect("--sql 'DELETE FROM DbInfo'", &output), 1);
  EXPECT_NE(output.find("read-only"), std::string::npos) << output;
  EXPECT_EQ(inspect("--sql 'SELECT 1; DELETE FROM DbInfo'", &output), 1);
  // The quote reaches SQLite as part of the table name, which gives "no such table".
  EXPECT_EQ(inspect("--dump 'NoSuch\"Table'", &output), 1);
  EXPECT_NE(output.find("no such table"), std::string::npos) << output;
  EXPECT_EQ(inspect("", &output), 0);
  EXPECT_EQ(output, "Alias_Street Name\t2\nDbInfo\t1\n");  // nothing was deleted

  // A plain SQLite file does not decrypt; a missing file does not open.
  const std::string plain = folder_.file("plain.kavo");
  sqlite3* db = nullptr;
  // This file is made directly with SQLite and not encrypted; the tool fails to read it, with
  // SQLite's own message.
  ASSERT_EQ(sqlite3_open(plain.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string tool = std::string(TAMSIC_BUILD_DIR) + "/kavo-inspect '";
  EXPECT_EQ(KavoTest::runCommand(tool + plain + "' 2>&1", &output), 1);
  EXPECT_NE(output.find("file is not a database"), std::string::npos) << output;
  // A missing file is not created; the tool reports that it cannot open it.
  EXPECT_EQ(KavoTest::runCommand(tool + folder_.file("missing.kavo") + "' 2>&1", &output), 1);
  EXPECT_NE(output.find("Cannot open database"), std::string::npos) << output;
  // An unknown option prints the usage text and exits with 1.
  EXPECT_EQ(KavoTest::runCommand(tool + path_ + "' --bogus 2>&1", &output), 1);
  EXPECT_NE(output.find("Usage: kavo-inspect"), std::string::npos) << output;
}

}  // namespace
