/*
 * Tests how AliasLineReader turns one alias line into an AliasLine. Fixed-width readers cut
 * canonical and alias columns, and delimited readers split at a table delimiter and an optional
 * list delimiter. parseAliasLine returns null on success and a reason text otherwise, and parse
 * folds either outcome into one comparable string. Constructors reject bad columns and delimiters
 * by throwing, and exceptionMessageOf yields "" when nothing is thrown.
 */
#include "input/AliasLineReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Text.h"
#include "support/ExceptionMessage.h"

using namespace Kavo;
using KavoTest::exceptionMessageOf;

namespace {

// Field F, whose case-sensitivity decides whether parsed values are folded to upper case.
FieldPtr field(bool caseSensitive = false, bool outputOnly = false) {
  return std::make_shared<Field>("F",
                                 FieldProperties{.isOutputOnlyField = outputOnly, .isCaseSensitive = caseSensitive});
}

// "CANONICAL=alias|alias" or the error text.
std::string parse(const AliasLineReader& reader, std::u16string_view line) {
  AliasLine parsed;
  if (const char* reason = reader.parseAliasLine(line, parsed)) return reason;
  std::string result = toNarrow(parsed.canonical) + "=";
  // Aliases are joined with "|", so "a=b;c" prints as "A=B|C".
  for (size_t i = 0; i < parsed.aliases.size(); ++i) result += (i ? "|" : "") + toNarrow(parsed.aliases[i]);
  return result;
}

TEST(AliasLineReader, FixedConstructionChecks) {
  // Columns are 1-based, so 0 anywhere is refused, and each begin column must not exceed its end
  // column; equal columns are allowed.
  struct Case {
    std::uint32_t cb, ce, ab, ae;
    const char* error;
  } cases[] = {
      {1, 5, 6, 10, ""},
      {0, 5, 6, 10, "0 is not a valid column number"},
      {1, 5, 6, 0, "0 is not a valid column number"},
      {5, 4, 6, 10, "Value of canonicalBeginCol cannot be greater than canonicalEndCol"},
      {1, 5, 6, 5, "Value of aliasBeginCol cannot be greater than aliasEndCol"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exceptionMessageOf([&] { FixedAliasLineReader(field(), 0, c.cb, c.ce, c.ab, c.ae); }), c.error);
}

TEST(AliasLineReader, DelimitedConstructionChecks) {
  // A list delimiter of 0 means no alias list. Tab is accepted as a table delimiter, but DEL
  // (0x7F) and the control character U+0080 are not.
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), ';', '\t'); }), "");
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), 0, '\x7f'); }),
            "Table delimiter must be a printable or tab character");
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), 0, u'\u0080'); }),
            "Table delimiter must be a printable or tab character");
  // Any printable character of the data's script will do.
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), u'\u3001', u'\u00a7'); }), "");
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), u'\u00e9', u'\u00e9'); }),
            "Table delimiter cannot be the same as alias list delimiter");
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedAliasLineReader(field(), ';', ';'); }),
            "Table delimiter cannot be the same as alias list delimiter");
}

TEST(AliasLineReader, FixedLines) {
  // Canonical value in columns 1-6, alias part in 7-16.
  FixedAliasLineReader single(field(), 0, 1, 6, 7, 16);
  FixedAliasLineReader list(field(), ';', 1, 6, 7, 16);
  // For "main  mnabcdefghijkl", columns 7-16 hold the ten characters "mnabcdefgh" and the rest is
  // dropped. A list reader drops empty and blank entries and refuses only a list with none left.
  // An empty line reports canonicalBeginCol before aliasBeginCol. Tab is allowed, while 0x01 and
  // 0x7F are reported in four hex digits.
  struct Case {
    const AliasLineReader* reader;
    const char16_t* line;
    const char* expected;
  } cases[] = {
      {&single, u"main  main  st", "MAIN=MAIN ST"},
      {&single, u"main  mn", "MAIN=MN"},  // alias part cut at the line end
      {&single, u"main  mnabcdefghijkl", "MAIN=MNABCDEFGH"},
      {&list, u"main  mn;;mai ", "MAIN=MN|MAI"},
      {&list, u"main  ; ;;", "Alias list cannot be empty"},
      {&single, u"main      ", "Alias value cannot be empty"},
      {&single, u"      mn", "Canonical value cannot be empty"},
      {&single, u"main", "Value of aliasBeginCol is greater than line length"},
      {&single, u"", "Value of canonicalBeginCol is greater than line length"},
      {&single, u"ma\tn\x01 mn", "Alias definition contains unprintable character 0x0001"},
      {&list, u"main  a;b\x7f", "Alias definition contains unprintable character 0x007f"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(*c.reader, c.line), c.expected) << toNarrow(c.line);

  // Alias part starting inside the canonical columns: the canonical end is checked last.
  FixedAliasLineReader overlap(field(), 0, 1, 8, 3, 10);
  // "mainst" has 6 characters: both begin columns (1 and 3) fit, so only canonicalEndCol 8 fails,
  // whereas an alias end past the line is simply cut.
  EXPECT_EQ(parse(overlap, u"mainst"), "Value of canonicalEndCol is greater than line length");
}

TEST(AliasLineReader, FixedShortLinesReadAsBlanksWhenAllowed) {
  // Canonical value in columns 1-8, alias part in 9-16; lines whose trailing blanks were stripped.
  FixedAliasLineReader strict(field(), 0, 1, 8, 9, 16);
  // The seventh argument reads missing columns as blanks; without it, short lines fail as in
  // FixedLines.
  FixedAliasLineReader lenient(field(), 0, 1, 8, 9, 16, true);
  // On "mainst", columns 1-8 give MAINST and columns 3-10 give INST, both ending at the line end.
  FixedAliasLineReader overlap(field(), 0, 1, 8, 3, 10, true);
  struct Case {
    const AliasLineReader* reader;
    const char16_t* line;
    const char* expected;
  } cases[] = {
      {&lenient, u"main    mn", "MAIN=MN"},
      {&lenient, u"main", "Alias value cannot be empty"},          // the alias part is blank
      {&lenient, u"", "Canonical value cannot be empty"},          // so is the canonical value
      {&overlap, u"mainst", "MAINST=INST"},                        // canonical columns cut at the end
      {&strict, u"main", "Value of aliasBeginCol is greater than line length"},
      {&strict, u"", "Value of canonicalBeginCol is greater than line length"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(*c.reader, c.line), c.expected) << toNarrow(c.line);
}

TEST(AliasLineReader, DelimitedLines) {
  DelimitedAliasLineReader single(field(), 0, '=');
  DelimitedAliasLineReader list(field(), ';', '=');
  DelimitedAliasLineReader sensitive(field(true), ';', '\t');
  DelimitedAliasLineReader outputOnly(field(false, true), 0, '|');
  // Values are trimmed and inner blanks collapse ("Main  St" becomes MAIN ST), and only the
  // case-sensitive field keeps its case. "Main;a;b" has no '=' at all and gets the same message as
  // a line with two.
  struct Case {
    const AliasLineReader* reader;
    const char16_t* line;
    const char* expected;
  } cases[] = {
      {&single, u"Main Street = Main  St", "MAIN STREET=MAIN ST"},
      {&list, u"Main=Mn;;Mai", "MAIN=MN|MAI"},
      {&list, u"Main= ; ;", "Alias list cannot be empty"},
      {&list, u"Main=a=b", "Alias line must have exactly one table delimiter"},
      {&list, u"Main;a;b", "Alias line must have exactly one table delimiter"},
      {&sensitive, u"Main\tMn;Mai", "Main=Mn|Mai"},
      {&outputOnly, u"a  b|c  d", "A B=C D"},  // alias values always collapse
      {&single, u"=Mn", "Canonical value cannot be empty"},
      {&single, u"Main=", "Alias value cannot be empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(*c.reader, c.line), c.expected) << toNarrow(c.line);
}

// Parsing into the same AliasLine replaces the earlier aliases instead of appending, so three
// become one.
TEST(AliasLineReader, ReusedLineKeepsOnlyCurrentAliases) {
  DelimitedAliasLineReader list(field(), ';', '=');
  AliasLine parsed;
  ASSERT_EQ(list.parseAliasLine(u"a=b;c;d", parsed), nullptr);
  ASSERT_EQ(parsed.aliases.size(), 3u);
  ASSERT_EQ(list.parseAliasLine(u"x=y", parsed), nullptr);
  ASSERT_EQ(parsed.aliases.size(), 1u);
  EXPECT_EQ(parsed.canonical, u"X");
  EXPECT_EQ(parsed.aliases[0], u"Y");
}

}  // namespace
