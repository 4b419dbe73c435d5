#include "input/CharRules.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(CharRules, TrimSpaces) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u" \t ", u""},
      {u"  MAIN ST  ", u"MAIN ST"},
      {u"\uFEFFfirst\r", u"first"},                 // byte order mark and carriage return
      {u"\u3000\u00A0A  B\u2028\u0085", u"A  B"},   // inner spaces stay
      {u"\u200BA", u"\u200BA"},                     // zero width space is no whitespace
      {u"\x1F" u"A\x1F", u"\x1F" u"A\x1F"},
  };
  for (const auto& [in, out] : cases) {
    std::u16string value = in;
    Kavo::trimSpaces(value);
    EXPECT_EQ(value, out);
    EXPECT_EQ(Kavo::trimSpaces(std::u16string_view(in)), out);
  }
}

TEST(CharRules, CollapseSpaces) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"A\t\tB", u"A B"},
      {u"\t", u"\t"},                      // a single unit is left alone
      {u"", u""},
      {u"  ", u" "},
      {u"A \u00A0\u3000B  C", u"A B C"},
      {u" A\r\n", u" A "},
      {u"AB", u"AB"},
  };
  for (const auto& [in, out] : cases) {
    std::u16string value = in;
    Kavo::collapseSpaces(value);
    EXPECT_EQ(value, out);
  }
}

TEST(CharRules, FoldValue) {
  std::u16string value = u"Main St 12a \u00E9\u00DF\u00FF\u0131\u1FB3";
  Kavo::foldValue(value);
  EXPECT_EQ(value, u"MAIN ST 12A \u00C9\u00DF\u0178\u0131\u1FBC");
  // Runs of eight ASCII units, with the neighbours of a-z, and a last unit from the table.
  value = u"`az{@AZ[`az{@AZ[\u00E0";
  Kavo::foldValue(value);
  EXPECT_EQ(value, u"`AZ{@AZ[`AZ{@AZ[\u00C0");
}

TEST(CharRules, CheckValueCharactersCollectsNonOcrCharacters) {
  std::set<char32_t> nonOcr;
  Kavo::checkValueCharacters(u"A@-1 \"#%&'()*,./09Zaz", nonOcr);
  EXPECT_TRUE(nonOcr.empty());
  Kavo::checkValueCharacters(u"$5 + 2\u00E9$", nonOcr);
  EXPECT_EQ(nonOcr, (std::set<char32_t>{u'$', u'+', 0xE9}));
  std::set<char32_t> ascii;
  Kavo::checkValueCharacters(u"!$+:;<=>?[\\]^_`{|}~", ascii);
  EXPECT_EQ(ascii.size(), 19u);
}

TEST(CharRules, CheckValueCharactersRefusesUnprintable) {
  const std::pair<std::u16string, const char*> cases[] = {
      {u"A\tB", "Field contains unprintable character 0x0009"},
      {u"A\r", "Field contains unprintable character 0x000d"},
      {std::u16string(u"A\0", 2), "Field contains unprintable character 0x0000"},
      {u"\u00E9\x7F", "Field contains unprintable character 0x007f"},
      {u"\x9F", "Field contains unprintable character 0x009f"},
      // A surrogate pair is one character named by its code point; a lone surrogate by its unit.
      {u"\xD83D\xDE00", "Field contains unprintable character 0x1f600"},  // assigned after 5.1
      {u"\U0010FFFD", "Field contains unprintable character 0x10fffd"},    // private use
      {u"\xD842" u"A", "Field contains unprintable character 0xd842"},
      {u"AB\xD842", "Field contains unprintable character 0xd842"},
      {u"\xDF9F\xD842", "Field contains unprintable character 0xdf9f"},  // low before high
      {u"\u2060", "Field contains unprintable character 0x2060"},        // word joiner
      {u"\uFEFF", "Field contains unprintable character 0xfeff"},
  };
  for (const auto& [value, message] : cases) {
    std::set<char32_t> nonOcr;
    try {
      Kavo::checkValueCharacters(value, nonOcr);
      ADD_FAILURE() << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  // Units before the refused one are already collected.
  std::set<char32_t> nonOcr;
  EXPECT_THROW(Kavo::checkValueCharacters(u"$\u00E9\tX+", nonOcr), std::invalid_argument);
  EXPECT_EQ(nonOcr, (std::set<char32_t>{u'$', 0xE9}));
}

// A surrogate pair is one character: collected once as its code point, after the BMP characters
// in the set's order. The joiners are printable non-OCR characters.
TEST(CharRules, CheckValueCharactersTakesPairsAsCodePoints) {
  std::set<char32_t> nonOcr;
  Kavo::checkValueCharacters(u"\U00020B9F\u5C71 \U00020B9F\u200C\u200D", nonOcr);
  EXPECT_EQ(nonOcr, (std::set<char32_t>{0x200C, 0x200D, 0x5C71, 0x20B9F}));
  std::u32string found;
  Kavo::checkValueCharacters(u"A\U00010428$", found);
  EXPECT_EQ(found, U"\U00010428$");
}

// The form that appends to a buffer keeps repeats and order, and refuses the same units.
TEST(CharRules, CheckValueCharactersIntoBuffer) {
  std::u32string found = U"~";
  Kavo::checkValueCharacters(u"A$5 + $\u00E9", found);
  EXPECT_EQ(found, U"~$+$\u00E9");
  try {
    Kavo::checkValueCharacters(u"\u00E9\x7F", found);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Field contains unprintable character 0x007f");
  }
  EXPECT_EQ(found, U"~$+$\u00E9\u00E9");
}

// The one-pass cleaning must give exactly what trimming, collapsing and folding one after the other
// give: every value of up to four units over an alphabet of the awkward cases (plain and other
// whitespace, NBSP, U+0085, U+FEFF, controls, lowercase Latin-1 that folds above U+00FF).
TEST(CharRules, CleanValueMatchesTheSeparateRules) {
  const std::u16string alphabet = u" \t\r\u00A0\u0085\uFEFF\u3000\x1F\x7F\u009FaZ9-\u00E9\u00FF\u00B5\u00DF\u0100";
  std::vector<std::u16string> values{u""};
  for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
    const std::size_t end = values.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char16_t c : alphabet) values.push_back(values[i] + c);
    begin = end;
  }
  values.push_back(u"  1/2  6th   Street  Southeast \u00FF ");
  // Longer values, mostly printable ASCII and spaces, for the blocks of eight units.
  const std::u16string ascii = u"   aaZZ99-/~`{";
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int i = 0; i < 20000; ++i) {
    std::u16string value;
    for (std::uint32_t k = 0, length = next(40); k < length; ++k)
      value += next(30) == 0 ? alphabet[next(static_cast<std::uint32_t>(alphabet.size()))]
                             : ascii[next(static_cast<std::uint32_t>(ascii.size()))];
    values.push_back(value);
  }
  std::size_t fast = 0;
  std::u16string out;
  for (const std::u16string& value : values) {
    for (int mode = 0; mode < 4; ++mode) {
      const bool collapse = mode & 1, fold = mode & 2;
      std::u16string expected(Kavo::trimSpaces(std::u16string_view(value)));
      if (collapse) Kavo::collapseSpaces(expected);
      if (fold) Kavo::foldValue(expected);
      Kavo::cleanValue(value, collapse, fold, out);
      ASSERT_EQ(out, expected) << "value of " << value.size() << " units, mode " << mode;
      if (Kavo::cleanLatinValue(value, collapse, fold, out)) {
        ++fast;
        ASSERT_EQ(out, expected) << "fast path, value of " << value.size() << " units, mode " << mode;
      }
    }
  }
  EXPECT_GT(fast, values.size() / 2);  // the fast path took a good share of them
  EXPECT_FALSE(Kavo::cleanLatinValue(u"A\tB", true, true, out));
  EXPECT_FALSE(Kavo::cleanLatinValue(u"\uFEFFA", true, true, out));
  EXPECT_FALSE(Kavo::cleanLatinValue(u"A\u00A0", false, false, out));
}

TEST(CharRules, CheckAliasCharacters) {
  Kavo::ReasonText reason;
  EXPECT_EQ(Kavo::checkAliasCharacters(u"ST. M\u00DCLLER $+ \u00A0", reason), nullptr);
  EXPECT_STREQ(Kavo::checkAliasCharacters(u"A\x1B", reason), "Alias definition contains unprintable character 0x001b");
  EXPECT_EQ(Kavo::checkAliasCharacters(u"\U00020B9F\u200C", reason), nullptr);
  EXPECT_STREQ(Kavo::checkAliasCharacters(u"\xD842" u"A", reason),
               "Alias definition contains unprintable character 0xd842");
  EXPECT_STREQ(Kavo::unprintableValueReason(u"A\U00020B9F\xDC00", reason),
               "Field contains unprintable character 0xdc00");
}

// Folding takes a surrogate pair by its code point: the Deseret small letters become capitals,
// wherever the pair falls in the blocks of eight units; a lone surrogate stays as it is.
TEST(CharRules, FoldValueFoldsPairsByCodePoint) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"\U00010428", u"\U00010400"},
      {u"abcdefg\U0001044F", u"ABCDEFG\U00010427"},      // the pair straddles two blocks
      {u"\U00010428bcdefghij\U00010429", u"\U00010400BCDEFGHIJ\U00010401"},
      {u"\U0001D41A\U00020B9F\U00010400", u"\U0001D41A\U00020B9F\U00010400"},  // no mapping
      {u"\xD801" u"a\xDC28", u"\xD801" u"A\xDC28"},  // lone halves
  };
  for (const auto& [value, folded] : cases) {
    std::u16string out = value;
    Kavo::foldValue(out);
    EXPECT_EQ(out, folded);
    Kavo::cleanValue(value, true, true, out);
    EXPECT_EQ(out, folded);
  }
}

// The directional marks leave a cleaned value (before trimming, so blanks they hid go too); the
// joiners and every other format character stay. Only the general path meets them (above U+00FF).
TEST(CharRules, CleanValueRemovesDirectionalMarks) {
  struct Case {
    std::u16string text;
    bool collapse;
    std::u16string cleaned;
  };
  const Case cases[] = {
      {u"\u05E8\u05D7\u05D5\u05D1 \u05D4\u05E8\u05E6\u05DC\u200F", true, u"\u05E8\u05D7\u05D5\u05D1 \u05D4\u05E8\u05E6\u05DC"},
      {u"\u200F 12 Main \u200E", true, u"12 MAIN"},
      {u"A \u202B \u202C B", true, u"A B"},
      {u"A \u202B \u202C B", false, u"A   B"},
      {u"\u202A\u202D\u202E\u061C\u2066\u2067\u2068\u2069x", true, u"X"},
      {u"\u200F\u200E", true, u""},
      {u"\u0645\u06CC\u200C\u0634\u0648\u062F", true, u"\u0645\u06CC\u200C\u0634\u0648\u062F"},
      {u"A\u200DB\u2060C\u200B", true, u"A\u200DB\u2060C\u200B"},
  };
  std::u16string out;
  for (const Case& c : cases) {
    Kavo::cleanValue(c.text, c.collapse, true, out);
    EXPECT_EQ(out, c.cleaned);
  }
  for (char16_t c : {0x061C, 0x200E, 0x200F, 0x202A, 0x202E, 0x2066, 0x2069}) EXPECT_TRUE(Kavo::isDirectionalMark(c));
  for (char16_t c : {0x200C, 0x200D, 0x2029, 0x202F, 0x2060, 0x2065, 0x206A, 0x061B, 0xFEFF})
    EXPECT_FALSE(Kavo::isDirectionalMark(c)) << std::hex << static_cast<unsigned>(c);
}

}  // namespace
