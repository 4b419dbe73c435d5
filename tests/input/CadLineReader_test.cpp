/*
 * Tests of the two CAD line readers: the fixed reader cuts 1-based, inclusive column ranges out of
 * a line, and the delimited reader splits a line on one code unit, with quotes and backslash
 * escapes honoured only when the delimiter is a comma. Each test first calls setLine, whose
 * LineCheck carries a refusal or a warning, each null when absent. Only then does it read through
 * getColumns or getColumn. The helpers fold a refusal reason into the text "<reason>", so one
 * string comparison covers both values and errors. The delimited reader's expected column count
 * comes from the first line it accepts, and later lines are measured against it.
 */
#include "input/CadLineReader.h"

#include <gtest/gtest.h>

#include <boost/token_functions.hpp>
#include <boost/tokenizer.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/CharRules.h"
#include "platform/Text.h"

namespace {

// Column text, or "<reason>" when the reader refuses it.
std::u16string columnOf(const Kavo::DelimitedCadLineReader& reader, std::uint32_t position, bool collapse) {
  std::u16string out;
  // getColumn returns a reason pointer that is null on success; on a refusal the output string is
  // not used and the bracketed reason is returned instead.
  if (const char* reason = reader.getColumn(position, collapse, out)) return u"<" + Kavo::toWide(reason) + u">";
  return out;
}
std::u16string columnsOf(const Kavo::FixedCadLineReader& reader, std::uint32_t begin, std::uint32_t end,
                         bool collapse) {
  std::u16string out;
  // Same contract as columnOf, for an inclusive begin..end range of the fixed reader.
  if (const char* reason = reader.getColumns(begin, end, collapse, out)) return u"<" + Kavo::toWide(reason) + u">";
  return out;
}

// Positions are 1-based and run up to columnCount, read without collapsing, so only trimming
// applies.
std::vector<std::u16string> columnsOf(const Kavo::DelimitedCadLineReader& reader) {
  std::vector<std::u16string> out;
  for (std::uint32_t p = 1; p <= reader.columnCount(); ++p) out.push_back(columnOf(reader, p, false));
  return out;
}

// A null reason becomes the empty string, so EXPECT_EQ can compare a result against either a
// message or "".
std::string str(const char* reason) { return reason ? reason : ""; }

struct FixedCase {
  std::uint32_t begin, end;
  bool collapse;
  // A null value means the case expects the error text instead.
  const char16_t* value;  // expected text, or nullptr
  const char* error;
};

TEST(FixedCadLineReader, GetColumns) {
  Kavo::FixedCadLineReader reader;
  // Units 1-5 are "12345", unit 6 is the blank that trimming drops from range 6-18, and unit 19 is
  // the carriage return.
  const Kavo::LineCheck check = reader.setLine(u"12345 MAIN\t\tST   X\r");  // 19 units with the carriage return
  EXPECT_EQ(check.refusal, nullptr);
  EXPECT_EQ(check.warning, nullptr);
  // The cases show the order of checks: a zero column first, then begin after end, then begin past
  // the line, then end past the line. For example, {18, 20} has a valid begin but an end beyond 19
  // units.
  const FixedCase cases[] = {
      {1, 5, true, u"12345", nullptr},
      {6, 18, true, u"MAIN ST X", nullptr},
      {6, 18, false, u"MAIN\t\tST   X", nullptr},
      {19, 19, true, u"", nullptr},          // the carriage return trims away
      {7, 7, true, u"M", nullptr},
      {0, 3, true, nullptr, "0 is not a valid column number"},
      {3, 0, true, nullptr, "0 is not a valid column number"},
      {5, 4, true, nullptr, "Value of beginCol cannot be greater than endCol"},
      {20, 21, true, nullptr, "Value of beginCol is greater than line length"},
      {18, 20, true, nullptr, "Value of endCol is greater than line length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << "-" << c.end);
    EXPECT_EQ(columnsOf(reader, c.begin, c.end, c.collapse),
              c.value ? std::u16string(c.value) : u"<" + Kavo::toWide(c.error) + u">");
  }
  // Columns 10-12 against lines of 11 and 9 units.
  (void)reader.setLine(u"12345678901");
  EXPECT_EQ(columnsOf(reader, 10, 12, true), u"<Value of endCol is greater than line length>");
  (void)reader.setLine(u"123456789");
  EXPECT_EQ(columnsOf(reader, 10, 12, true), u"<Value of beginCol is greater than line length>");
}

TEST(FixedCadLineReader, ShortLinesReadAsBlanksWhenAllowed) {
  // With true, ranges past the line's end are cut at the end or read as empty instead of refused.
  // Zero and reversed ranges are still refused.
  Kavo::FixedCadLineReader reader(true);
  (void)reader.setLine(u"12345 MAIN");  // trailing blanks stripped by an editor
  // Over the 10-unit line, {8, 20} keeps units 8-10, "AIN", and {11, 15} starts past the end and
  // gives "".
  const FixedCase cases[] = {
      {1, 5, true, u"12345", nullptr},
      {6, 15, true, u"MAIN", nullptr},  // cut at the line's end, then trimmed
      {8, 20, true, u"AIN", nullptr},
      {11, 15, true, u"", nullptr},     // starts beyond the end
      {40, 40, true, u"", nullptr},
      {0, 3, true, nullptr, "0 is not a valid column number"},
      {5, 4, true, nullptr, "Value of beginCol cannot be greater than endCol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << "-" << c.end);
    EXPECT_EQ(columnsOf(reader, c.begin, c.end, c.collapse),
              c.value ? std::u16string(c.value) : u"<" + Kavo::toWide(c.error) + u">");
  }
}

struct SplitCase {
  char16_t delimiter;
  std::u16string line;
  std::vector<std::u16string> columns;
};

TEST(DelimitedCadLineReader, Splits) {
  const SplitCase cases[] = {
      {',', u"a,\"b,c\",d", {u"a", u"b,c", u"d"}},              // quoted comma stays inside
      {',', u"a,b,", {u"a", u"b", u""}},                         // trailing comma: one more column
      {',', u"a,\"b c", {u"a", u"b c"}},                         // unclosed quote runs to the end
      {',', u"x\\ny,\\\"q\\\",\\,,\\\\", {u"x\ny", u"\"q\"", u",", u"\\"}},
      {',', u"\"\",a\"b\"c", {u"", u"abc"}},
      {'|', u"a|\"b|c\"|", {u"a", u"\"b", u"c\"", u""}},         // no quoting for other delimiters
      {'\t', u"\ta\t\t", {u"", u"a", u"", u""}},
      {' ', u"  ", {u"", u"", u""}},
      {'|', u"", {u""}},
      {u'\u00A7', u"a\u00A7b", {u"a", u"b"}},                    // any one code unit
      {u'\u3001', u"\u6771\u3001\u4eac\u3001", {u"\u6771", u"\u4eac", u""}},
  };
  for (const auto& c : cases) {
    Kavo::DelimitedCadLineReader reader(c.delimiter);
    const Kavo::LineCheck check = reader.setLine(c.line);
    EXPECT_EQ(check.refusal, nullptr);
    EXPECT_EQ(check.warning, nullptr);
    EXPECT_EQ(columnsOf(reader), c.columns) << "delimiter " << static_cast<int>(c.delimiter);
    // After the first accepted line, the expected count equals that line's column count.
    EXPECT_EQ(reader.expectedColumnCount(), c.columns.size());
  }
}

TEST(DelimitedCadLineReader, EscapeErrors) {
  // A backslash before an unknown letter, or at the very end, refuses the line with no warning.
  const std::pair<std::u16string, const char*> cases[] = {
      {u"a,b\\x,c", "unknown escape sequence"},
      {u"a,b\\", "cannot end with escape"},
  };
  for (const auto& [line, message] : cases) {
    Kavo::DelimitedCadLineReader reader(',');
    const Kavo::LineCheck check = reader.setLine(line);
    EXPECT_EQ(str(check.refusal), message);
    EXPECT_EQ(check.warning, nullptr);
    // The column split before the error stays; the count is not set.
    EXPECT_EQ(columnsOf(reader), std::vector<std::u16string>{u"a"});
    EXPECT_EQ(reader.expectedColumnCount(), 0u);
  }
}

// The comma split must give exactly what boost's escaped_list_separator gives, columns and
// errors alike: every line of up to five units over an alphabet of the special characters.
TEST(DelimitedCadLineReader, CommaSplitMatchesTheTokenizer) {
  // Each n in 0..6^length-1 is read as base-6 digits, lowest first, into alphabet units. For
  // example, length 2 with n = 7 gives digits 1 and 1, so the line is ",,".
  const char16_t alphabet[] = {u'a', u',', u'"', u'\\', u'n', u'b'};
  using Separator = boost::escaped_list_separator<char16_t>;
  using Tokenizer = boost::tokenizer<Separator, std::u16string::const_iterator, std::u16string>;
  for (int length = 1; length <= 5; ++length) {
    int total = 1;
    for (int k = 0; k < length; ++k) total *= 6;
    for (int n = 0; n < total; ++n) {
      std::u16string line;
      for (int k = 0, v = n; k < length; ++k, v /= 6) line += alphabet[v % 6];
      std::vector<std::u16string> expected;
      std::string expectedError;
      try {
        // The separator arguments are escape '\\', field ',' and quote '"'.
        Tokenizer tokens(line, Separator(u'\\', u',', u'"'));
        for (auto it = tokens.begin(); it != tokens.end(); ++it) {
          expected.push_back(*it);
          // The tokenizer does not trim, so its tokens are trimmed here to match what the reader
          // returns.
          Kavo::trimSpaces(expected.back());  // getColumn trims
        }
      } catch (const boost::escaped_list_error& e) {
        expectedError = e.what();
      }
      Kavo::DelimitedCadLineReader reader(',');
      EXPECT_EQ(str(reader.setLine(line).refusal), expectedError) << n;
      // Columns are compared only for lines both sides accept.
      if (expectedError.empty()) {
        EXPECT_EQ(columnsOf(reader), expected) << n;
      }
    }
  }
}

TEST(DelimitedCadLineReader, ColumnCountFollowsTheFirstLine) {
  // The text of the warning for a line whose column count differs from the first line's.
  const char* mismatch = "Number of delimiters in line does not equal number of delimiters in first non-comment line";
  for (char delimiter : {',', '|'}) {
    const std::u16string d(1, static_cast<char16_t>(delimiter));
    Kavo::DelimitedCadLineReader reader(delimiter);
    // The first line sets the expected count to 5, which later lines do not change.
    EXPECT_EQ(reader.setLine(u"1" + d + u"2" + d + u"3" + d + u"4" + d + u"5").warning, nullptr);
    EXPECT_EQ(reader.expectedColumnCount(), 5u);
    // Six columns: the warning, not a refusal, and all six can be read.
    Kavo::LineCheck check = reader.setLine(u"a" + d + u"b" + d + u"c" + d + u"d" + d + u"e" + d + u"f");
    EXPECT_EQ(str(check.warning), mismatch);
    EXPECT_EQ(check.refusal, nullptr);
    EXPECT_EQ(columnOf(reader, 6, true), u"f");
    // Four columns: the warning, and position 5 is beyond them.
    EXPECT_EQ(str(reader.setLine(u"a" + d + u"b" + d + u"c" + d + u"d").warning), mismatch);
    EXPECT_EQ(columnOf(reader, 4, true), u"d");
    EXPECT_EQ(columnOf(reader, 5, true), u"<Position is greater than number of columns>");
    EXPECT_EQ(reader.expectedColumnCount(), 5u);
    // A line with five columns again draws neither a warning nor a refusal.
    check = reader.setLine(u"v" + d + u"w" + d + u"x" + d + u"y" + d + u"z");
    EXPECT_EQ(check.warning, nullptr);
    EXPECT_EQ(check.refusal, nullptr);
  }
}

TEST(DelimitedCadLineReader, GetColumnTrimsAndCollapses) {
  Kavo::DelimitedCadLineReader reader('|');
  (void)reader.setLine(u"  MAIN \t ST  |\u3000|x");
  EXPECT_EQ(columnOf(reader, 1, true), u"MAIN ST");
  EXPECT_EQ(columnOf(reader, 1, false), u"MAIN \t ST");
  // U+3000 alone trims to empty.
  EXPECT_EQ(columnOf(reader, 2, true), u"");
  // Preset to show that getColumn replaces the output rather than appending to it.
  std::u16string out = u"previous";
  EXPECT_EQ(reader.getColumn(3, true, out), nullptr);
  EXPECT_EQ(out, u"x");
}

}  // namespace
