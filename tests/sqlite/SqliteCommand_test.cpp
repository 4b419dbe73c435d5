/*
 * Exercises SqliteCommand against an in-memory database holding a table t with a NOT NULL text
 * column a, a text column b and an untyped column c. Each command is prepared in its constructor.
 * execute binds texts to the first parameters and integers to the ones after them, steps once and
 * returns whether a row came back. columnText reads the first column of that row as UTF-16.
 * Failures surface as SqliteError, carrying the step name, SQLite's description and the code.
 */
#include "sqlite/SqliteCommand.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite/SqliteError.h"
#include "support/ExceptionMessage.h"

namespace {

using Kavo::SqliteCommand;
using Kavo::SqliteError;
using KavoTest::exceptionMessageOf;

class SqliteCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // Extended codes make a NOT NULL violation report 1299 instead of the primary constraint code,
    // which the step-failure test expects.
    sqlite3_extended_result_codes(db_, 1);
    run("CREATE TABLE t (a TEXT NOT NULL, b TEXT, c)");
  }
  void TearDown() override { sqlite3_close(db_); }

  void run(const std::string& sql) { SqliteCommand(db_, sql).execute(); }

  sqlite3* db_ = nullptr;
};

TEST_F(SqliteCommandTest, PrepareFailureNamesStepAndCode) {
  // Preparing happens in the constructor, so building the temporary alone is enough to throw.
  EXPECT_EQ(exceptionMessageOf<SqliteError>([&] { SqliteCommand(db_, "SELECT nosuch FROM t"); }),
            "Cannot prepare command - SQL logic error (1)");
}

TEST_F(SqliteCommandTest, SelectReportsRowAndFirstColumn) {
  run("INSERT INTO t (a, b) VALUES ('x', 'y')");
  SqliteCommand found(db_, "SELECT a, b FROM t WHERE a = 'x'");
  EXPECT_EQ(found.columnCount(), 2u);
  EXPECT_TRUE(found.execute());
  EXPECT_EQ(found.columnText(), u"x");

  SqliteCommand none(db_, "SELECT a FROM t WHERE a = 'nothing'");
  EXPECT_FALSE(none.execute());
  // With no row, columnText yields an empty text instead of throwing.
  EXPECT_EQ(none.columnText(), u"");
  // The UNION ALL guarantees one row whose value is NULL, and that NULL also reads as an empty
  // text.
  SqliteCommand null(db_, "SELECT b FROM t WHERE b IS NULL UNION ALL SELECT NULL");
  EXPECT_TRUE(null.execute());
  EXPECT_EQ(null.columnText(), u"");
}

TEST_F(SqliteCommandTest, ColumnTextWithoutColumnsIsOutOfRange) {
  SqliteCommand insert(db_, "INSERT INTO t (a) VALUES ('v')");
  // An INSERT returns no row and has zero result columns, so columnText throws out_of_range
  // instead of returning an empty text.
  EXPECT_FALSE(insert.execute());
  try {
    insert.columnText();
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Column index out of range");
  }
}

TEST_F(SqliteCommandTest, TextsTakeFirstNumbersIntegersFollow) {
  SqliteCommand insert(db_, "INSERT INTO t (a, b, c) VALUES (?, ?, ?)");
  // Texts fill ?1 and ?2 and the integer 42 fills ?3. The next call rebinds only ?1, so its row
  // keeps "two" and 42, as "three|two|integer42" below shows.
  EXPECT_FALSE(insert.execute({u"one", u"two"}, {42}));
  // Parameters not given keep their previous value.
  EXPECT_FALSE(insert.execute({u"three"}));
  std::vector<std::u16string> owned = {u"four", u"five"};
  const std::int32_t ints[] = {-7};
  // Spans over owned strings and over views both bind; the last call passes no integers, so c
  // keeps -7 from the call before.
  EXPECT_FALSE(insert.execute(std::span<const std::u16string>(owned), ints));
  std::vector<std::u16string_view> views = {u"six", u"seven"};
  EXPECT_FALSE(insert.execute(std::span<const std::u16string_view>(views)));

  SqliteCommand rows(db_,
                     "SELECT group_concat(a || '|' || b || '|' || typeof(c) || c, ';') "
                     "FROM (SELECT * FROM t ORDER BY rowid)");
  EXPECT_TRUE(rows.execute());
  EXPECT_EQ(rows.columnText(),
            u"one|two|integer42;three|two|integer42;four|five|integer-7;six|seven|integer-7");
}

TEST_F(SqliteCommandTest, TextsBindAsZeroTerminatedUtf16) {
  SqliteCommand insert(db_, "INSERT INTO t (a) VALUES (?)");
  SqliteCommand read(db_, "SELECT a FROM t WHERE rowid = (SELECT max(rowid) FROM t)");
  // An empty text is an empty value, not NULL (the column is NOT NULL).
  EXPECT_FALSE(insert.execute({std::u16string_view()}));
  EXPECT_TRUE(read.execute());
  EXPECT_EQ(read.columnText(), u"");
  // A text ends at its first U+0000; characters outside the BMP keep their surrogate pair.
  const std::u16string withNul(u"ab\0cd", 5);
  EXPECT_FALSE(insert.execute({withNul}));
  EXPECT_TRUE(read.execute());
  EXPECT_EQ(read.columnText(), u"ab");
  EXPECT_FALSE(insert.execute({u"\u00C4\U0001F600z"}));
  EXPECT_TRUE(read.execute());
  EXPECT_EQ(read.columnText(), u"\u00C4\U0001F600z");
}

// Texts are stored byte for byte as SQLite's own UTF-16 binding stores them, including the
// forms SQLite treats specially (lone surrogates, a leading byte order mark).
TEST_F(SqliteCommandTest, StoredBytesEqualSqlitesUtf16Binding) {
  // unit inserts the single code unit c at position at, for example a lone 0xD800 before "a",
  // which a u"" literal cannot spell.
  const auto unit = [](std::u16string text, char16_t c, std::size_t at) { return text.insert(at, 1, c); };
  const std::u16string texts[] = {
      u"", u"MAIN ST", u"\u00C4\u00DF\u20AC x", u"\U0001F600", unit(u"a", 0xD800, 0), unit(u"a", 0xDC00, 1),
      unit(u"b", 0xD83D, 1),
      u"\uFEFFlead", u"\uFFFEswap", u"in\uFEFFside", u"\uFFFF\u0800\u07FF\u0080",
  };
  SqliteCommand mine(db_, "INSERT INTO t (a, b) VALUES (?, 'mine')");
  sqlite3_stmt* theirs = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t (a, b) VALUES (?, 'theirs')", -1, &theirs, nullptr), SQLITE_OK);
  for (const std::u16string& text : texts) {
    mine.execute({text});
    sqlite3_reset(theirs);
    // The empty case passes u"" so SQLite gets a non-null pointer and stores an empty text; the
    // length is in bytes, two per UTF-16 unit.
    sqlite3_bind_text16(theirs, 1, text.empty() ? u"" : text.data(), static_cast<int>(2 * text.size()),
                        SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(theirs), SQLITE_DONE);
  }
  sqlite3_finalize(theirs);
  // Each 'mine' row is directly followed by its 'theirs' row, so rowid + 1 pairs them; comparing
  // hex() and typeof() catches any difference in bytes or type.
  SqliteCommand differ(db_,
                       "SELECT count(*) FROM t m JOIN t s ON s.rowid = m.rowid + 1 "
                       "WHERE m.b = 'mine' AND (hex(m.a) <> hex(s.a) OR typeof(m.a) <> typeof(s.a))");
  EXPECT_TRUE(differ.execute());
  EXPECT_EQ(differ.columnText(), u"0");
}

TEST_F(SqliteCommandTest, BindAndStepFailuresAreReported) {
  SqliteCommand insert(db_, "INSERT INTO t (a, c) VALUES (?, ?)");
  // Three texts on a two-parameter statement fail when binding ?3 with column index out of range
  // (25). In the next call, integers 1 and 2 follow one text, land on ?2 and ?3, and fail the same
  // way.
  EXPECT_EQ(exceptionMessageOf<SqliteError>([&] { insert.execute({u"a", u"b", u"c"}); }),
            "Cannot bind text parameter - column index out of range (25)");
  EXPECT_EQ(exceptionMessageOf<SqliteError>([&] { insert.execute({u"a"}, {1, 2}); }),
            "Cannot bind int parameter - column index out of range (25)");

  SqliteCommand nullA(db_, "INSERT INTO t (a) VALUES (NULL)");
  EXPECT_EQ(exceptionMessageOf<SqliteError>([&] { nullA.execute(); }),
            "Error executing query - constraint failed (1299)");
  // The statement stays usable: the next execution does not report the old failure.
  SqliteCommand count(db_, "SELECT count(*) FROM t");
  EXPECT_EQ(exceptionMessageOf<SqliteError>([&] { nullA.execute(); }),
            "Error executing query - constraint failed (1299)");
  EXPECT_FALSE(insert.execute({u"fine"}, {3}));
  EXPECT_TRUE(count.execute());
  // The two failed binds never stepped and both NULL inserts were rejected, so the "fine" insert
  // is the single row counted.
  EXPECT_EQ(count.columnText(), u"1");
}

}  // namespace
