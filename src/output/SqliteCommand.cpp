/*
 * Wraps one prepared statement. Each execute resets it, binds texts and then integers from
 * parameter 1, and steps once. columnText then reads column 0 of the row that the step left.
 * Lengths are checked before narrowing to int, and each non-OK SQLite result becomes a
 * SqliteError.
 */
#include "output/SqliteCommand.h"

#include <sqlite3.h>

#include <climits>
#include <stdexcept>

#include "output/SqliteError.h"

namespace Kavo {

SqliteCommand::SqliteCommand(sqlite3* db, std::string_view sql) {
  // sqlite3_prepare_v2 takes the length as int, so a longer view is refused rather than truncated.
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
    throw SqliteError("Cannot prepare command", SQLITE_TOOBIG);
  }
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_finalize does nothing for a null statement. The destructor never runs when the
    // constructor throws, so the statement is released here.
    sqlite3_finalize(statement_);
    throw SqliteError("Cannot prepare command", rc);
  }
  // The count is cached once, since a prepared statement's column count is fixed.
  columnCount_ = static_cast<std::uint64_t>(sqlite3_column_count(statement_));
}

SqliteCommand::~SqliteCommand() { sqlite3_finalize(statement_); }

void SqliteCommand::reset() {
  int rc = sqlite3_reset(statement_);
  if (rc != SQLITE_OK) throw SqliteError("Cannot reset command", rc);
}

void SqliteCommand::bindText(int index, std::u16string_view text) {
  // Bound as the zero-terminated text it stands for: up to the first U+0000. A null pointer
  // would bind NULL, so an empty view still hands SQLite a valid empty text.
  std::size_t length = text.find(u'\0');
  if (length == std::u16string_view::npos) length = text.size();
  const char16_t* data = length == 0 ? u"" : text.data();
  // Example: a view holding a, b, U+0000, c binds length 2, which is 4 bytes.
  std::size_t bytes = length * sizeof(char16_t);
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    throw SqliteError("Cannot bind text parameter", SQLITE_TOOBIG);
  }
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away right after
  // the call.
  int rc = sqlite3_bind_text16(statement_, index, data, static_cast<int>(bytes), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw SqliteError("Cannot bind text parameter", rc);
}

void SqliteCommand::bindInts(int firstIndex, std::span<const std::int32_t> ints) {
  int index = firstIndex;
  for (std::int32_t value : ints) {
    // Indices continue from firstIndex: with two texts already bound, the integers start at 3.
    int rc = sqlite3_bind_int(statement_, index++, value);
    if (rc != SQLITE_OK) throw SqliteError("Cannot bind int parameter", rc);
  }
}

bool SqliteCommand::step() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Clear the failure now; otherwise the next execution's reset would report it again.
  sqlite3_reset(statement_);
  throw SqliteError("Error executing query", rc);
}

bool SqliteCommand::execute(std::span<const std::u16string_view> texts,
                            std::span<const std::int32_t> ints) {
  reset();
  int index = 1;
  for (std::u16string_view text : texts) bindText(index++, text);
  bindInts(index, ints);
  return step();
}

bool SqliteCommand::execute(std::span<const std::u16string> texts,
                            std::span<const std::int32_t> ints) {
  reset();
  int index = 1;
  for (const std::u16string& text : texts) bindText(index++, text);
  bindInts(index, ints);
  return step();
}

bool SqliteCommand::execute(std::initializer_list<std::u16string_view> texts,
                            std::initializer_list<std::int32_t> ints) {
  // The spans point into the lists' arrays, which live until the end of the full expression, past
  // the forwarded call.
  return execute(std::span<const std::u16string_view>(texts.begin(), texts.size()),
                 std::span<const std::int32_t>(ints.begin(), ints.size()));
}

std::u16string SqliteCommand::columnText() const {
  if (columnCount_ == 0) throw std::out_of_range("Column index out of range");
  const void* text = sqlite3_column_text16(statement_, 0);
  if (text == nullptr) return std::u16string();
  // Reading up to SQLite's terminator means a value with an embedded U+0000 comes back cut off
  // there.
  return std::u16string(static_cast<const char16_t*>(text));
}

}  // namespace Kavo
