/*
 * Pins the message SqliteError builds from a step name and a code. For code 0 the message is the
 * name alone; otherwise it is the name, SQLite's description and the full code in parentheses,
 * with "unknown error" for codes that have no description. A copy keeps both the message and the
 * code.
 */
#include "sqlite/SqliteError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ErrorCase {
  int code;
  const char* message;
};

TEST(SqliteErrorTest, MessageNamesDescriptionAndFullCode) {
  // Extended codes such as 1299 and 516 keep their full value in the text, and 100 and 101 still
  // get SQLite's descriptions although they are not failures.
  const ErrorCase cases[] = {
      {0, "Cannot prepare command"},
      {1, "Cannot prepare command - SQL logic error (1)"},
      {1299, "Cannot prepare command - constraint failed (1299)"},
      {516, "Cannot prepare command - abort due to ROLLBACK (516)"},
      {100, "Cannot prepare command - another row available (100)"},
      {101, "Cannot prepare command - no more rows available (101)"},
      {200, "Cannot prepare command - unknown error (200)"},
      {-1, "Cannot prepare command - unknown error (-1)"},
  };
  for (const ErrorCase& c : cases) {
    Kavo::SqliteError error("Cannot prepare command", c.code);
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.code(), c.code);
  }
}

TEST(SqliteErrorTest, CopyKeepsMessageAndCode) {
  Kavo::SqliteError original("Error executing query", 778);
  Kavo::SqliteError copy = original;
  EXPECT_STREQ(copy.what(), "Error executing query - disk I/O error (778)");
  EXPECT_EQ(copy.code(), 778);
}

}  // namespace
