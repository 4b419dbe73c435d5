// Line readers of address files: they hold the current line and hand column text to the field
// readers. A fixed-width reader cuts column ranges out of the line; a delimited reader splits the
// line once when it takes it. Columns and positions are 1-based and count UTF-16 code units. The
// readers reuse their buffers, so taking a line allocates nothing once they have grown. A line or
// column that cannot be read is a returned reason (see ReasonText.h), never an exception.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kavo {

// What taking a line found; both null for a line without fault.
struct LineCheck {
  const char* refusal = nullptr;  // the line cannot be read at all
  const char* warning = nullptr;  // the line is read, but differs from the file's first line
};

class CadLineReader {
 public:
  virtual ~CadLineReader() = default;
  [[nodiscard]] virtual LineCheck setLine(std::u16string_view line) = 0;
};

// Units beginCol to endCol (1-based, inclusive, 0 < beginCol <= endCol) of line, cut at the
// line's end: empty when the line ends before beginCol.
inline std::u16string_view cutColumns(std::u16string_view line, std::uint32_t beginCol, std::uint32_t endCol) {
  if (beginCol > line.size()) return {};
  return line.substr(beginCol - 1, std::min<std::size_t>(endCol, line.size()) - beginCol + 1);
}

class FixedCadLineReader : public CadLineReader {
 public:
  // allowShortLines: a line may end before the last column of its fields (editors strip trailing
  // blanks); the missing columns read as blanks instead of refusing the line.
  explicit FixedCadLineReader(bool allowShortLines = false) : allowShortLines_(allowShortLines) {}

  // Every line is taken as it is.
  [[nodiscard]] LineCheck setLine(std::u16string_view line) override {
    line_.assign(line);
    return {};
  }

  // Units beginCol to endCol (inclusive) into out (its capacity is reused), trimmed, and with
  // whitespace runs collapsed when `collapse` is set. Null, or the reason: "0 is not a valid
  // column number", "Value of beginCol cannot be greater than endCol", "Value of beginCol is
  // greater than line length", "Value of endCol is greater than line length". With
  // allowShortLines the last two are not reasons: a range that starts beyond the line's end is
  // empty, one that ends beyond it is cut at the end.
  [[nodiscard]] const char* getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse,
                                       std::u16string& out) const;
  // The untrimmed units beginCol to endCol into text, valid until the next setLine; the same
  // reasons. Inline: the field readers call it for every value.
  [[nodiscard]] const char* columnsText(std::uint32_t beginCol, std::uint32_t endCol,
                                        std::u16string_view& text) const {
    if (beginCol == 0 || endCol == 0) return "0 is not a valid column number";
    if (endCol < beginCol) return "Value of beginCol cannot be greater than endCol";
    if (endCol > line_.size() && !allowShortLines_) [[unlikely]]
      return beginCol > line_.size() ? "Value of beginCol is greater than line length"
                                     : "Value of endCol is greater than line length";
    text = cutColumns(line_, beginCol, endCol);
    return nullptr;
  }

  const std::u16string& line() const { return line_; }
  bool allowShortLines() const { return allowShortLines_; }

 private:
  std::u16string line_;
  bool allowShortLines_;
};

class DelimitedCadLineReader : public CadLineReader {
 public:
  // The delimiter is any one code unit, compared with the decoded line.
  explicit DelimitedCadLineReader(char16_t delimiter) : delimiter_(delimiter) {}

  // Splits the line into columns. A comma splits like a CSV line: double quotes group, a backslash
  // escapes (\n, \", \, and \\); anything else refuses the line with the tokenizer's texts
  // "unknown escape sequence", or "cannot end with escape" for a backslash at the end (the columns
  // split so far stay, the column count is not checked). Any other delimiter splits at every
  // occurrence, without quoting. The first line sets the expected column count; a later line with
  // another count keeps its columns and is read on with the warning "Number of delimiters in line
  // does not equal number of delimiters in first non-comment line".
  [[nodiscard]] LineCheck setLine(std::u16string_view line) override;

  // Column `position` into out, trimmed and, when `collapse` is set, collapsed. Null, or the
  // reason "Position is greater than number of columns" ("Position cannot be 0" for position 0,
  // which the field readers refuse when they are built).
  [[nodiscard]] const char* getColumn(std::uint32_t position, bool collapse, std::u16string& out) const;
  // The untrimmed text of column `position`, valid until the next setLine; the same reasons.
  // Inline: the field readers call it for every value.
  [[nodiscard]] const char* columnText(std::uint32_t position, std::u16string_view& text) const {
    if (position > spans_.size()) return "Position is greater than number of columns";
    if (position == 0) return "Position cannot be 0";
    const Span& s = spans_[position - 1];
    text = std::u16string_view(text_.data() + s.begin, s.size);
    return nullptr;
  }

  char16_t delimiter() const { return delimiter_; }
  std::size_t columnCount() const { return spans_.size(); }
  std::size_t expectedColumnCount() const { return expectedColumnCount_; }

 private:
  struct Span {
    std::size_t begin, size;
  };

  // Null, or the reason of a bad escape.
  const char* splitCsv(std::u16string_view line);

  char16_t delimiter_;
  std::u16string text_;       // the columns' text, one after the other
  std::vector<Span> spans_;   // where each column lies in text_
  std::size_t expectedColumnCount_ = 0;
};

}  // namespace Kavo
