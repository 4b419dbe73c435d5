// Runs the built kavo-inspect tool on files written through the codec.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "sqlite/EncryptedDatabase.h"
#include "sqlite/SqliteCommand.h"
#include "support/CodecFiles.h"
#include "support/ScratchFolder.h"

namespace {

// Each test starts from a fresh encrypted database in its own scratch folder.
class KavoInspectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path_, Kavo::DatabaseAccess::Create);
    // The page size is set before any table exists, since SQLite applies it only to a database
    // that has no content yet.
    for (const char* sql :
         {"PRAGMA page_size = 8192", "CREATE TABLE DbInfo (DataName TEXT, DataVersion TEXT)",
          "CREATE TABLE \"Alias_Street Name\" (CanonicalValue TEXT NOT NULL,AliasValue TEXT NOT NULL)"}) {
      Kavo::SqliteCommand(db.get(), sql).execute();
    }
    // The literal is split after \x9F so the following e is not read as another hex digit.
    Kavo::SqliteCommand(db.get(), "INSERT INTO DbInfo VALUES ('Stra\xC3\x9F" "e', NULL)").execute();
    Kavo::SqliteCommand alias(db.get(), "INSERT INTO \"Alias_Street Name\" VALUES (?, ?)");
    // Binds the two values to the placeholders of the prepared insert, once per row.
    alias.execute({u"MAIN ST", u"MAIN STREET"});
    alias.execute({u"HIGH ST", u"HIGH STREET"});
  }

  // Runs the built tool on the fixture database with the given arguments; 2>&1 sends error
  // messages into output too, and the result is the tool's exit status.
  int inspect(const std::string& arguments, std::string* output) {
    return KavoTest::runCommand(
        std::string(TAMSIC_BUILD_DIR) + "/kavo-inspect '" + path_ + "' " + arguments + " 2>&1",
        output);
  }

  KavoTest::ScratchFolder folder_;
  std::string path_ = folder_.file("data.kavo");
};

TEST_F(KavoInspectTest, SummaryShowsDbInfoAndRowCounts) {
  std::string output;
  // Empty arguments print the summary: the DbInfo columns and row, where NULL shows as an empty
  // field, then each table with its row count.
  EXPECT_EQ(inspect("", &output), 0);
  EXPECT_EQ(output,
            "DbInfo:\n  DataName\tDataVersion\n  Stra\xC3\x9F" "e\t\n"
            "Tables:\n  Alias_Street Name\t2\n  DbInfo\t1\n");
}

TEST_F(KavoInspectTest, TableAndQueryPrintCsv) {
  std::string output;
  // The computed column ends in a comma, so its values come out quoted in the CSV, and the header
  // uses the alias c.
  EXPECT_EQ(inspect("--sql 'SELECT AliasValue, CanonicalValue || \",\" AS c FROM \"Alias_Street Name\" ORDER BY 1'",
                    &output),
            0);
  EXPECT_EQ(output, "AliasValue,c\nHIGH STREET,\"HIGH ST,\"\nMAIN STREET,\"MAIN ST,\"\n");
  EXPECT_EQ(inspect("--table 'Alias_Street Name'", &output), 0);
  // Rows come in insertion order, MAIN before HIGH, under the column names.
  EXPECT_EQ(output, "CanonicalValue,AliasValue\nMAIN ST,MAIN STREET\nHIGH ST,HIGH STREET\n");
}

TEST_F(KavoInspectTest, ExportWritesAPlainCopy) {
  std::string output;
  const std::string plain = folder_.file("plain.db");
  EXPECT_EQ(inspect("--export '" + plain + "'", &output), 0) << output;
  std::string shell;
  // The stock sqlite3 shell can count the rows of the exported copy, so the copy is no longer
  // encrypted.
  EXPECT_EQ(KavoTest::runCommand("sqlite3 '" + plain + "' 'SELECT count(*) FROM \"Alias_Street Name\"' 2>&1", &shell), 0);
  EXPECT_EQ(shell, "2\n");
  // A second export to the same path exits 1 and reports that the file exists.
  EXPECT_EQ(inspect("--export '" + plain + "'", &output), 1);  // never overwrites
  EXPECT_NE(output.find("exists already"), std::string::npos) << output;
}

TEST_F(KavoInspectTest, StoredPasswordMustBeGiven) {
  {
    // Reopened for writing to add a Password table; the block closes the handle before the tool
    // runs.
    Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path_, Kavo::DatabaseAccess::ReadWrite);
    Kavo::SqliteCommand(db.get(), "CREATE TABLE Password (Decompiler TEXT NOT NULL)").execute();
    Kavo::SqliteCommand(db.get(), "INSERT INTO Password VALUES ('s3cret')").execute();
  }
  std::string output;
  // Without --password the tool exits 1 and asks for one; a wrong one also exits 1, and only the
  // stored value lets --table run.
  EXPECT_EQ(inspect("", &output), 1);
  EXPECT_NE(output.find("give it with --password"), std::string::npos) << output;
  EXPECT_EQ(inspect("--password wrong --table DbInfo", &output), 1);
  EXPECT_NE(output.find("Wrong password"), std::string::npos) << output;
  EXPECT_EQ(inspect("--password s3cret --table DbInfo", &output), 0) << output;
}

TEST_F(KavoInspectTest, RefusesWritesAndUnreadableFiles) {
  std::string output;
  EXPECT_EQ(inspect("--sql 'DELETE FROM DbInfo'", &output), 1);
  EXPECT_NE(output.find("read-only"), std::string::npos) << output;
  // A second statement after a harmless SELECT is refused too, and the --table check below shows
  // the row is still there.
  EXPECT_EQ(inspect("--sql 'SELECT 1; DELETE FROM DbInfo'", &output), 1);
  // A double quote inside the table name ends up as SQLite's no such table error.
  EXPECT_EQ(inspect("--table 'NoSuch\"Table'", &output), 1);
  EXPECT_NE(output.find("no such table"), std::string::npos) << output;
  EXPECT_EQ(inspect("--table DbInfo", &output), 0);
  EXPECT_EQ(output, "DataName,DataVersion\nStra\xC3\x9F" "e,\n");  // nothing was deleted

  // A plain SQLite file does not decrypt; a missing file does not open.
  const std::string plain = folder_.file("plain.kavo");
  sqlite3* db = nullptr;
  // Created with the sqlite3 C API alone, so this file has no encryption.
  ASSERT_EQ(sqlite3_open(plain.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string tool = std::string(TAMSIC_BUILD_DIR) + "/kavo-inspect '";
  EXPECT_EQ(KavoTest::runCommand(tool + plain + "' 2>&1", &output), 1);
  EXPECT_NE(output.find("file is not a database"), std::string::npos) << output;
  EXPECT_EQ(KavoTest::runCommand(tool + folder_.file("missing.kavo") + "' 2>&1", &output), 1);
  EXPECT_NE(output.find("Cannot open database"), std::string::npos) << output;
  // An unknown option prints the usage text and exits 1.
  EXPECT_EQ(KavoTest::runCommand(tool + path_ + "' --bogus 2>&1", &output), 1);
  EXPECT_NE(output.find("Usage: kavo-inspect"), std::string::npos) << output;
}

}  // namespace
