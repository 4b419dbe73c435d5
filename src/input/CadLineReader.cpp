#include "input/CadLineReader.h"

#include <cstring>

#include "input/CharRules.h"
#include "platform/Simd.h"

namespace Kavo {

namespace {

void takeTrimmed(std::u16string_view text, bool collapse, std::u16string& out) {
  out.assign(trimSpaces(text));
  if (collapse) collapseSpaces(out);
}

// First comma, double quote or backslash in [p, end), or end.
const char16_t* findCsvSpecial(const char16_t* p, const char16_t* end) {
  return Simd::findFirstOf(p, end, u',', u'"', u'\\');
}

}  // namespace

const char* FixedCadLineReader::getColumns(std::uint32_t beginCol, std::uint32_t endCol, bool collapse,
                                           std::u16string& out) const {
  std::u16string_view text;
  if (const char* reason = columnsText(beginCol, endCol, text)) return reason;
  takeTrimmed(text, collapse, out);
  return nullptr;
}

// Splits like boost's escaped_list_separator with escape '\\', separator ',' and quote '"', in
// one pass without a string per column: a backslash escapes n (a line feed), the quote, the comma
// or itself; a quote toggles quoting and is dropped; a comma outside quotes ends a column, and a
// comma at the end leaves one more empty column. A bad escape returns the tokenizer's own error
// text after the columns before it were stored.
const char* DelimitedCadLineReader::splitCsv(std::u16string_view line) {
  const char16_t* p = line.data();
  const char16_t* const end = p + line.size();
  if (p == end) return nullptr;
  text_.resize(line.size());  // the columns never grow: escapes and quotes only shrink them
  char16_t* const out = text_.data();
  std::size_t o = 0, begin = 0;
  bool inQuote = false;
  for (;;) {
    // Ordinary units up to the next special one are copied as they are.
    const char16_t* special = findCsvSpecial(p, end);
    std::memcpy(out + o, p, static_cast<std::size_t>(special - p) * sizeof(char16_t));
    o += static_cast<std::size_t>(special - p);
    p = special;
    if (p == end) {
      spans_.push_back({begin, o - begin});
      break;
    }
    const char16_t c = *p++;
    if (c == u'\\') {
      if (p == end) {
        text_.resize(begin);
        return "cannot end with escape";
      }
      const char16_t e = *p++;
      if (e == u'n') {
        out[o++] = u'\n';
      } else if (e == u'"' || e == u',' || e == u'\\') {
        out[o++] = e;
      } else {
        text_.resize(begin);
        return "unknown escape sequence";
      }
    } else if (c == u',') {
      if (inQuote) {
        out[o++] = c;
      } else {
        spans_.push_back({begin, o - begin});
        begin = o;
        inQuote = false;
        // A comma at the very end is followed by one more, empty column.
        if (p == end) {
          spans_.push_back({begin, 0});
          break;
        }
      }
    } else {  // the double quote
      inQuote = !inQuote;
    }
  }
  text_.resize(o);
  return nullptr;
}

LineCheck DelimitedCadLineReader::setLine(std::u16string_view line) {
  text_.clear();
  spans_.clear();
  if (delimiter_ == u',') {
    if (const char* reason = splitCsv(line)) return {reason, nullptr};
  } else {
    text_.assign(line);
    const char16_t delimiter = delimiter_;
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
    return {nullptr, "Number of delimiters in line does not equal number of delimiters in first non-comment line"};
  }
  return {};
}

const char* DelimitedCadLineReader::getColumn(std::uint32_t position, bool collapse, std::u16string& out) const {
  std::u16string_view text;
  if (const char* reason = columnText(position, text)) return reason;
  takeTrimmed(text, collapse, out);
  return nullptr;
}

}  // namespace Kavo
