#include "sqlite/SqliteCommand.h"

#include <sqlite3.h>

#include <climits>
#include <stdexcept>

#include "platform/Text.h"
#include "sqlite/SqliteError.h"

namespace Kavo {

namespace {

constexpr std::size_t kUtf16 = static_cast<std::size_t>(-1);

// Appends `text` up to its first U+0000 as UTF-8. False (out unchanged) when SQLite's own
// conversion could differ from plain UTF-8: a surrogate anywhere, or a leading U+FEFF or U+FFFE,
// which SQLite takes as a byte order mark.
bool appendSqliteUtf8(std::u16string_view text, std::string& out) {
  const std::size_t start = out.size();
  if (!text.empty() && (text[0] == 0xFEFF || text[0] == 0xFFFE)) return false;
  for (const char16_t c : text) {
    if (c == 0) break;
    if (isSurrogate(c)) {
      out.resize(start);
      return false;
    }
    appendUtf8(out, c);
  }
  return true;
}

}  // namespace

SqliteCommand::SqliteCommand(sqlite3* db, std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
    throw SqliteError("Cannot prepare command", SQLITE_TOOBIG);
  }
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement_);
    throw SqliteError("Cannot prepare command", rc);
  }
  columnCount_ = static_cast<std::uint64_t>(sqlite3_column_count(statement_));
  parameterCount_ = static_cast<std::size_t>(sqlite3_bind_parameter_count(statement_));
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
  std::size_t bytes = length * sizeof(char16_t);
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    throw SqliteError("Cannot bind text parameter", SQLITE_TOOBIG);
  }
  int rc = sqlite3_bind_text16(statement_, index, data, static_cast<int>(bytes), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw SqliteError("Cannot bind text parameter", rc);
}

template <typename Text>
void SqliteCommand::bindTexts(std::span<const Text> texts, std::size_t intCount) {
  // SQLite may keep pointing into utf8_ only when this execution replaces every binding.
  const bool keep = texts.size() + intCount == parameterCount_;
  if (keptUtf8_ && !keep) {
    // Texts of the previous execution that this one does not replace keep their values: SQLite
    // gets its own copies before utf8_ is overwritten.
    for (std::size_t i = texts.size(); i < spans_.size(); ++i) {
      if (spans_[i].size == kUtf16) continue;
      const int rc = sqlite3_bind_text(statement_, static_cast<int>(i + 1), utf8_.data() + spans_[i].begin,
                                       static_cast<int>(spans_[i].size), SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) throw SqliteError("Cannot bind text parameter", rc);
    }
  }
  keptUtf8_ = false;
  utf8_.clear();
  spans_.clear();
  for (const Text& text : texts) {
    const std::size_t start = utf8_.size();
    spans_.push_back(appendSqliteUtf8(text, utf8_) ? Span{start, utf8_.size() - start} : Span{0, kUtf16});
  }
  keptUtf8_ = keep;
  try {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      const Span& span = spans_[i];
      if (span.size == kUtf16) {
        bindText(index, texts[i]);
        continue;
      }
      int rc = span.size > static_cast<std::size_t>(INT_MAX)
                   ? SQLITE_TOOBIG
                   : sqlite3_bind_text(statement_, index, utf8_.data() + span.begin, static_cast<int>(span.size),
                                       keep ? SQLITE_STATIC : SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) throw SqliteError("Cannot bind text parameter", rc);
    }
  } catch (...) {
    if (keep) sqlite3_clear_bindings(statement_);  // leave no binding into utf8_ behind
    keptUtf8_ = false;
    throw;
  }
}

void SqliteCommand::bindInts(int firstIndex, std::span<const std::int32_t> ints) {
  int index = firstIndex;
  for (std::int32_t value : ints) {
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
  bindTexts(texts, ints.size());
  bindInts(static_cast<int>(texts.size()) + 1, ints);
  return step();
}

bool SqliteCommand::execute(std::span<const std::u16string> texts,
                            std::span<const std::int32_t> ints) {
  reset();
  bindTexts(texts, ints.size());
  bindInts(static_cast<int>(texts.size()) + 1, ints);
  return step();
}

bool SqliteCommand::execute(std::initializer_list<std::u16string_view> texts,
                            std::initializer_list<std::int32_t> ints) {
  return execute(std::span<const std::u16string_view>(texts.begin(), texts.size()),
                 std::span<const std::int32_t>(ints.begin(), ints.size()));
}

std::u16string SqliteCommand::columnText() const {
  if (columnCount_ == 0) throw std::out_of_range("Column index out of range");
  const void* text = sqlite3_column_text16(statement_, 0);
  if (text == nullptr) return std::u16string();
  return std::u16string(static_cast<const char16_t*>(text));
}

}  // namespace Kavo
