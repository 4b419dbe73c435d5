/*
 * Runs one query on an encrypted data file opened read-only and returns each row's columns as
 * UTF-8 text, with "NULL" for NULL values.
 */
#include "support/DatabaseRows.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sqlite/EncryptedDatabase.h"

namespace KavoTest {

std::vector<Row> queryRows(const std::string& path, const std::string& sql) {
  Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path, Kavo::DatabaseAccess::ReadOnly);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // The message is copied before finalizing, since finalize may replace the connection's error
    // text.
    std::string message = sqlite3_errmsg(db.get());
    sqlite3_finalize(statement);
    throw std::runtime_error("Cannot prepare " + sql + ": " + message);
  }
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    Row row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const unsigned char* text = sqlite3_column_text(statement, i);
      row.push_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  // The statement is finalized before this check, so a step failure throws without leaving a
  // statement open.
  if (rc != SQLITE_DONE) throw std::runtime_error("Cannot step " + sql);
  return rows;
}

}  // namespace KavoTest
