#include "input/CadLineReader.h"

#include <boost/tokenizer.hpp>
#include <stdexcept>

#include "input/CharRules.h"

namespace Kavo {

namespace {

void takeTrimmed(std::u16string_view text, bool collapse, std::u16string& out) {
  out.assign(trimSpaces(text));
  if (collapse) collapseSpaces(out);
}

}  // namespace

std::u16string FixedCadLineReader::getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse) const {
  std::u16string out;
  getColumns(beginCol, endCol, collapse, out);
  return out;
}

void FixedCadLineReader::getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse,
                                    std::u16string& out) const {
  if (beginCol == 0 || endCol == 0) throw std::out_of_range("0 is not a valid column number");
  if (endCol < beginCol) throw std::invalid_argument("Value of beginCol cannot be greater than endCol");
  if (beginCol > line_.size()) throw std::out_of_range("Value of beginCol is greater than line length");
  if (endCol > line_.size()) throw std::out_of_range("Value of endCol is greater than line length");
  takeTrimmed(std::u16string_view(line_).substr(beginCol - 1, endCol - beginCol + 1), collapse, out);
}

void DelimitedCadLineReader::setLine(std::u16string_view line) {
  text_.clear();
  spans_.clear();
  if (delimiter_ == ',') {
    using Separator = boost::escaped_list_separator<char16_t>;
    using Tokenizer = boost::tokenizer<Separator, std::u16string_view::const_iterator, std::u16string>;
    Tokenizer tokens(line.begin(), line.end(), Separator(u'\\', u',', u'"'));
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
      spans_.push_back({text_.size(), it->size()});
      text_.append(*it);
    }
  } else {
    text_.assign(line);
    const char16_t delimiter = static_cast<unsigned char>(delimiter_);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == delimiter) {
        spans_.push_back({begin, i - begin});
        begin = i + 1;
      }
    }
    spans_.push_back({begin, text_.size() - begin});
  }
  if (expectedColumnCount_ == 0) {
    expectedColumnCount_ = spans_.size();
  } else if (spans_.size() != expectedColumnCount_) {
    throw std::invalid_argument(
        "Number of delimiters in line does not equal number of delimiters in first non-comment line");
  }
}

std::u16string DelimitedCadLineReader::getColumn(std::uint32_t position, bool collapse) const {
  std::u16string out;
  getColumn(position, collapse, out);
  return out;
}

void DelimitedCadLineReader::getColumn(std::uint32_t position, bool collapse, std::u16string& out) const {
  if (position > spans_.size()) throw std::out_of_range("Position is greater than number of columns");
  if (position == 0) throw std::out_of_range("Position cannot be 0");
  const Span& s = spans_[position - 1];
  takeTrimmed(std::u16string_view(text_).substr(s.begin, s.size), collapse, out);
}

}  // namespace Kavo
