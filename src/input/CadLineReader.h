// Line readers of address files: they hold the current line and hand column text to the field
// readers. A fixed-width reader cuts column ranges out of the line; a delimited reader splits the
// line once when it takes it. Columns and positions are 1-based and count UTF-16 code units. The
// readers reuse their buffers, so taking a line allocates nothing once they have grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kavo {

class CadLineReader {
 public:
  virtual ~CadLineReader() = default;
  virtual void setLine(std::u16string_view line) = 0;
};

class FixedCadLineReader : public CadLineReader {
 public:
  void setLine(std::u16string_view line) override { line_.assign(line); }

  // Units beginCol to endCol (inclusive), trimmed, and with whitespace runs collapsed when
  // `collapse` is set. Throws std::out_of_range "0 is not a valid column number",
  // std::invalid_argument "Value of beginCol cannot be greater than endCol", std::out_of_range
  // "Value of beginCol is greater than line length" / "Value of endCol is greater than line length".
  std::u16string getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse) const;
  // The same into `out`, whose capacity is reused.
  void getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse, std::u16string& out) const;
  // The untrimmed units beginCol to endCol, valid until the next setLine; the same errors.
  std::u16string_view columnsText(std::uint32_t beginCol, std::uint32_t endCol) const;

  const std::u16string& line() const { return line_; }

 private:
  std::u16string line_;
};

class DelimitedCadLineReader : public CadLineReader {
 public:
  // The delimiter is an 8-bit character, compared as its value widened to 16 bits.
  explicit DelimitedCadLineReader(char delimiter) : delimiter_(delimiter) {}

  // Splits the line into columns. A comma splits like a CSV line: double quotes group, a backslash
  // escapes (\n, \", \, and \\; anything else throws the tokenizer's escaped_list_error "unknown
  // escape sequence", a backslash at the end "cannot end with escape"; columns split so far stay).
  // Any other delimiter splits at every occurrence, without quoting. The first line sets the
  // expected column count; a later line with another count keeps its columns and throws
  // std::invalid_argument "Number of delimiters in line does not equal number of delimiters in
  // first non-comment line".
  void setLine(std::u16string_view line) override;

  // Column `position`, trimmed and, when `collapse` is set, collapsed. Throws std::out_of_range
  // "Position is greater than number of columns" (position 0 is refused by the field readers).
  std::u16string getColumn(std::uint32_t position, bool collapse) const;
  void getColumn(std::uint32_t position, bool collapse, std::u16string& out) const;
  // The untrimmed text of column `position`, valid until the next setLine; the same errors.
  std::u16string_view columnText(std::uint32_t position) const;

  char delimiter() const { return delimiter_; }
  std::size_t columnCount() const { return spans_.size(); }
  std::size_t expectedColumnCount() const { return expectedColumnCount_; }

 private:
  struct Span {
    std::size_t begin, size;
  };

  void splitCsv(std::u16string_view line);

  char delimiter_;
  std::u16string text_;       // the columns' text, one after the other
  std::vector<Span> spans_;   // where each column lies in text_
  std::size_t expectedColumnCount_ = 0;
};

}  // namespace Kavo
