// Kavo::SqliteCommand: owns one prepared SQLite statement; binds text and integer parameters,
// steps once per execution and reads the first result column as wide text. Every SQLite failure
// is thrown as a Kavo::SqliteError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Kavo {

class SqliteCommand {
 public:
  // Prepares `sql` (UTF-8) on `db`. Throws SqliteError "Cannot prepare command".
  SqliteCommand(sqlite3* db, std::string_view sql);
  ~SqliteCommand();

  SqliteCommand(const SqliteCommand&) = delete;
  SqliteCommand& operator=(const SqliteCommand&) = delete;

  // Resets the statement, binds the texts to parameters 1..t and the integers to t+1..t+i, and
  // steps once. Returns true when a row is available, false when the statement is done.
  // A text is bound up to its first U+0000 (or its end) and copied by SQLite. Parameters not
  // given keep the values bound by the previous execution.
  // Throws SqliteError "Cannot reset command", "Cannot bind text parameter",
  // "Cannot bind int parameter" or "Error executing query". After a failed step the statement
  // is reset, so a later execution starts cleanly.
  bool execute(std::span<const std::u16string_view> texts,
               std::span<const std::int32_t> ints = {});
  bool execute(std::span<const std::u16string> texts, std::span<const std::int32_t> ints = {});
  bool execute(std::initializer_list<std::u16string_view> texts = {},
               std::initializer_list<std::int32_t> ints = {});

  // The first result column of the current row; empty for NULL or when there is no row.
  // Throws std::out_of_range "Column index out of range" when the statement has no columns.
  std::u16string columnText() const;

  std::uint64_t columnCount() const { return columnCount_; }

 private:
  void reset();
  void bindText(int index, std::u16string_view text);
  void bindInts(int firstIndex, std::span<const std::int32_t> ints);
  bool step();

  sqlite3_stmt* statement_ = nullptr;
  std::uint64_t columnCount_ = 0;
};

}  // namespace Kavo
