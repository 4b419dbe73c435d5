/*
 * Checks that openEncryptedDatabase writes files that do not start with SQLite's plain header. It
 * also checks that a read-only open can read the file but not write to it, and that opening
 * through the codec VFS and applying buildDatabaseKey with codecKey reads the same file. The last
 * test checks that a failed open names whether it was creating or reading. The fixture's create()
 * must run before any read, because it builds the file at path_ inside a ScratchFolder that is
 * removed after each test.
 */
#include "sqlite/EncryptedDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "codec/CodecVfs.h"
#include "codec/DatabaseKey.h"
#include "sqlite/SqliteCommand.h"
#include "sqlite/SqliteError.h"
#include "support/CodecFiles.h"
#include "support/ScratchFolder.h"

namespace {

using Kavo::DatabaseAccess;
using Kavo::openEncryptedDatabase;

class EncryptedDatabaseTest : public ::testing::Test {
 protected:
  // Writes one row inside one transaction; synchronous OFF and an in-memory journal mean SQLite
  // skips syncing and keeps no journal file beside the data file.
  void create() {
    Kavo::SqliteHandle db = openEncryptedDatabase(path_, DatabaseAccess::Create);
    for (const char* sql : {"PRAGMA page_size = 8192", "PRAGMA synchronous = OFF",
                            "PRAGMA journal_mode = MEMORY", "BEGIN TRANSACTION",
                            "CREATE TABLE Password (Decompiler TEXT NOT NULL)"}) {
      Kavo::SqliteCommand(db.get(), sql).execute();
    }
    Kavo::SqliteCommand(db.get(), "INSERT INTO Password (Decompiler) VALUES (?)").execute({u"pw"});
    Kavo::SqliteCommand(db.get(), "COMMIT").execute();
  }

  KavoTest::ScratchFolder folder_;
  // Members are built in declaration order, so this must stay below folder_; moving it above would
  // call file() on a folder not yet created.
  std::string path_ = folder_.file("data.kavo");
};

TEST_F(EncryptedDatabaseTest, CreatedFileOpensWithTheSettingsKeyOnly) {
  create();
  auto bytes = KavoTest::readBytes(path_);
  // The page size set in create() is 8192, so at least one full page must be on disk before single
  // bytes are inspected.
  ASSERT_GE(bytes.size(), 8192u);
  EXPECT_EQ(bytes[20], 12);  // the settings key is an AES key
  // The first 16 bytes must differ from SQLite's plain header string, which shows the first page
  // is not stored in the clear.
  EXPECT_NE(std::memcmp(bytes.data(), "SQLite format 3", 16), 0);

  {
    Kavo::SqliteHandle db = openEncryptedDatabase(path_, DatabaseAccess::ReadOnly);
    Kavo::SqliteCommand read(db.get(), "SELECT Decompiler FROM Password");
    EXPECT_TRUE(read.execute());
    EXPECT_EQ(read.columnText(), u"pw");
    // The DELETE must fail with SQLITE_READONLY, not succeed and not fail for another reason;
    // FAIL() catches the case where execute returns normally.
    try {
      Kavo::SqliteCommand(db.get(), "DELETE FROM Password").execute();
      FAIL() << "a read-only database was written";
    } catch (const Kavo::SqliteError& e) {
      EXPECT_EQ(e.code(), SQLITE_READONLY);
    }
  }
  // The key is exactly buildDatabaseKey(), applied through the public entry point.
  sqlite3* raw = nullptr;
  // This opens through the codec VFS by name without a key, so the count query below can only
  // succeed once codecKey has installed the key the file was written with.
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, Kavo::codecVfsName()),
            SQLITE_OK);
  Kavo::SqliteHandle db(raw);
  Kavo::DatabaseKey key = Kavo::buildDatabaseKey();
  ASSERT_EQ(Kavo::codecKey(db.get(), "main", key.data(), key.size()), SQLITE_OK);
  Kavo::SqliteCommand count(db.get(), "SELECT count(*) FROM Password");
  EXPECT_TRUE(count.execute());
  // count(*) is read back as text, so one stored row reads as "1".
  EXPECT_EQ(count.columnText(), u"1");
}

TEST_F(EncryptedDatabaseTest, OpenFailuresNameTheStep) {
  try {
    openEncryptedDatabase(folder_.file("missing.kavo"), DatabaseAccess::ReadOnly);
    FAIL() << "no exception";
  } catch (const Kavo::SqliteError& e) {
    // Both failures carry code 14; only the leading step text tells a failed read-only open from a
    // failed create.
    EXPECT_STREQ(e.what(), "Cannot open database - unable to open database file (14)");
  }
  try {
    openEncryptedDatabase(folder_.file("no/such/folder.kavo"), DatabaseAccess::Create);
    FAIL() << "no exception";
  } catch (const Kavo::SqliteError& e) {
    EXPECT_STREQ(e.what(), "Cannot create database - unable to open database file (14)");
  }
}

}  // namespace
