// Kavo::SqliteCommand: owns one prepared SQLite statement; binds text and integer parameters,
// steps once per execution and reads the first result column as wide text. Every SQLite failure
// is thrown as a Kavo::SqliteError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // A text is bound up to its first U+0000 (or its end). Texts are converted to UTF-8 here, into
  // a buffer the command keeps (SQLite reads them from there when every parameter is bound;
  // otherwise it copies them); a text with surrogates or a leading U+FEFF / U+FFFE goes to
  // SQLite as UTF-16, which converts it itself. Parameters not given keep the values bound by
  // the previous execution.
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
  template <typename Text>
  void bindTexts(std::span<const Text> texts, std::size_t intCount);
  void bindInts(int firstIndex, std::span<const std::int32_t> ints);
  bool step();

  sqlite3_stmt* statement_ = nullptr;
  std::uint64_t columnCount_ = 0;
  std::size_t parameterCount_ = 0;
  struct Span {
    std::size_t begin, size;  // in utf8_; size (std::size_t)-1: bound as UTF-16
  };
  std::string utf8_;         // the texts of one execution, converted
  std::vector<Span> spans_;  // of the last execution's texts
  bool keptUtf8_ = false;     // SQLite's bindings point into utf8_
};

}  // namespace Kavo
