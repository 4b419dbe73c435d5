#include "platform/CharClasses.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Kavo::isDigitChar;
using Kavo::isLetterChar;
using Kavo::isLowerChar;
using Kavo::isPrintChar;
using Kavo::isPunctChar;
using Kavo::isSpaceChar;
using Kavo::isUpperChar;
using Kavo::toUpperChar;

struct Span {
  char16_t first, last;
};

std::set<char16_t> members(std::initializer_list<Span> spans) {
  std::set<char16_t> out;
  for (const Span& s : spans)
    for (unsigned c = s.first; c <= s.last; ++c) out.insert(static_cast<char16_t>(c));
  return out;
}

struct LatinRow {
  const char* name;
  bool (*test)(char16_t);
  std::set<char16_t> expected;
};

// The first 256 code units belong to each class exactly as listed.
TEST(CharClasses, LatinOneRowsAreExact) {
  const std::vector<LatinRow> rows = {
      {"digit", isDigitChar, members({{0x30, 0x39}, {0xB2, 0xB2}, {0xB3, 0xB3}, {0xB9, 0xB9}})},
      {"upper", isUpperChar, members({{0x41, 0x5A}, {0xC0, 0xD6}, {0xD8, 0xDE}})},
      {"lower", isLowerChar,
       members({{0x61, 0x7A}, {0xAA, 0xAA}, {0xB5, 0xB5}, {0xBA, 0xBA}, {0xDF, 0xF6}, {0xF8, 0xFF}})},
      {"punct", isPunctChar,
       members({{0x21, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}, {0xA1, 0xBF}, {0xD7, 0xD7}, {0xF7, 0xF7}})},
      {"letter", isLetterChar,
       members({{0x41, 0x5A}, {0x61, 0x7A}, {0xAA, 0xAA}, {0xB5, 0xB5}, {0xBA, 0xBA}, {0xC0, 0xD6}, {0xD8, 0xF6},
                {0xF8, 0xFF}})},
      {"print", isPrintChar, members({{0x20, 0x7E}, {0xA0, 0xFF}})},
  };
  for (const auto& row : rows)
    for (unsigned c = 0; c < 0x100; ++c)
      EXPECT_EQ(row.test(static_cast<char16_t>(c)), row.expected.count(static_cast<char16_t>(c)) == 1)
          << row.name << " U+" << std::hex << c;
}

TEST(CharClasses, WhitespaceIsExactlyTheTwentySevenUnits) {
  const auto expected = members({{0x09, 0x0D}, {0x20, 0x20}, {0x85, 0x85}, {0xA0, 0xA0}, {0x1680, 0x1680},
                                 {0x180E, 0x180E}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
                                 {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}});
  ASSERT_EQ(expected.size(), 27u);
  for (unsigned c = 0; c < 0x10000; ++c)
    EXPECT_EQ(isSpaceChar(static_cast<char16_t>(c)), expected.count(static_cast<char16_t>(c)) == 1)
        << "U+" << std::hex << c;
}

TEST(CharClasses, NoUnitIsBothDigitAndLetter) {
  for (unsigned c = 0; c < 0x10000; ++c)
    ASSERT_FALSE(isDigitChar(static_cast<char16_t>(c)) && isLetterChar(static_cast<char16_t>(c))) << std::hex << c;
}

struct ClassCase {
  char16_t c;
  bool digit, upper, lower, punct, letter, print;
};

TEST(CharClasses, ClassesAboveLatinOneFollowTheUnicodeCategories) {
  const ClassCase cases[] = {
      {0x0660, true, false, false, false, false, true},   // Arabic-Indic digit zero (Nd)
      {0x0391, false, true, false, false, true, true},    // Greek capital alpha (Lu)
      {0x03B1, false, false, true, false, true, true},    // Greek small alpha (Ll)
      {0x01C5, false, true, true, false, true, true},     // title-case Dz with caron (Lt)
      {0x02B0, false, false, true, false, true, true},    // modifier letter small h (lowercase Lm)
      {0x2014, false, false, false, true, false, true},   // em dash (Pd)
      {0x20AC, false, false, false, true, false, true},   // euro sign (Sc)
      {0x4E00, false, false, false, false, true, true},   // CJK ideograph (Lo)
      {0xAC00, false, false, false, false, true, true},   // Hangul syllable (Lo)
      {0x2160, false, false, false, false, true, true},   // Roman numeral one: letter number, alphabetic
      {0x0E31, false, false, false, false, true, true},   // Thai vowel mark counted as letter
      {0x02C6, false, false, false, true, false, true},   // modifier circumflex: not a letter
      {0x0301, false, false, false, false, false, true},  // combining acute: printable only
      {0x2028, false, false, false, false, false, false}, // line separator
      {0x3000, false, false, false, false, false, true},  // ideographic space: a blank
      {0x200C, false, false, false, false, false, true},  // zero width non-joiner: printable
      {0x200D, false, false, false, false, false, true},  // zero width joiner: printable
      {0x200B, false, false, false, false, false, false}, // zero width space: a format character
      {0x200F, false, false, false, false, false, false}, // right-to-left mark
      {0x2060, false, false, false, false, false, false}, // word joiner
      {0xFEFF, false, false, false, false, false, false}, // byte order mark
      {0xD800, false, false, false, false, false, false}, // surrogate
      {0xE000, false, false, false, false, false, false}, // private use
      {0x20B9, false, false, false, false, false, false}, // rupee sign: assigned after 5.1
      {0x0378, false, false, false, false, false, false}, // unassigned
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(t.c));
    EXPECT_EQ(isDigitChar(t.c), t.digit);
    EXPECT_EQ(isUpperChar(t.c), t.upper);
    EXPECT_EQ(isLowerChar(t.c), t.lower);
    EXPECT_EQ(isPunctChar(t.c), t.punct);
    EXPECT_EQ(isLetterChar(t.c), t.letter);
    EXPECT_EQ(isPrintChar(t.c), t.print);
  }
}

struct CodePointCase {
  char32_t c;
  std::uint8_t flags;  // exactly these CharTables flags
};

// Characters above U+FFFF are classified by their code point with the same 5.1 repertoire; none is
// whitespace or an OCR character.
TEST(CharClasses, CodePointsAboveTheBmp) {
  using namespace Kavo::CharTables;
  const std::uint8_t letter = kLetter | kPrint;
  const CodePointCase cases[] = {
      {0x20B9F, letter},                     // CJK Extension B ideograph (Lo)
      {0x20000, letter},                     // first of Extension B
      {0x2A6D6, letter},                     // last of Extension B in 5.1
      {0x2A6D7, 0},                          // added to Extension B in 13.0
      {0x10400, kUpper | letter},            // Deseret capital long i (Lu)
      {0x10428, kLower | letter},            // Deseret small long i (Ll)
      {0x1D41A, kLower | letter},            // mathematical bold small a (Ll)
      {0x104A0, kDigit | kPrint},            // Osmanya digit zero (Nd)
      {0x1D11E, kPunct | kPrint},            // musical symbol G clef (So)
      {0x10341, kPrint},                     // Gothic letter ninety (Nl, not alphabetic)
      {0xE0100, kPrint},                     // variation selector 17 (Mn)
      {0x1F600, 0},                          // grinning face: assigned in 6.1
      {0xE0001, 0},                          // language tag (Cf)
      {0xF0000, 0},                          // private use plane 15
      {0x10FFFF, 0},                         // noncharacter
      {0xD842, 0},                           // a surrogate code point
      {0x0041, flagsOf(u'A')},               // the BMP goes through the unit tables
  };
  for (const auto& t : cases)
    EXPECT_EQ(Kavo::codePointFlags(t.c), t.flags) << "U+" << std::hex << static_cast<unsigned>(t.c);

  // A surrogate pair in text is one character; a lone surrogate is a unit without flags.
  const std::u16string text = u"A\U00020B9F\xD842Z";
  std::size_t i = 1;
  EXPECT_EQ(Kavo::charFlagsAt(text, i), letter);
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(Kavo::charFlagsAt(text, i), 0);
  EXPECT_EQ(i, 4u);
}

TEST(CharClasses, UppercaseOfCodePointsAboveTheBmp) {
  using Kavo::toUpperCodePoint;
  for (char32_t c = 0x10428; c <= 0x1044F; ++c) EXPECT_EQ(toUpperCodePoint(c), c - 0x28);
  // Capitals, letters without a 5.1 simple mapping, and everything else map to themselves.
  const char32_t selfMapped[] = {0x10400, 0x10427, 0x10450, 0x1D41A, 0x20B9F, 0x104D8, 0x1E922, 0x10FFFF};
  for (char32_t c : selfMapped) EXPECT_EQ(toUpperCodePoint(c), c) << std::hex << static_cast<unsigned>(c);
  EXPECT_EQ(toUpperCodePoint(U'a'), U'A');
  EXPECT_EQ(toUpperCodePoint(0xFF), 0x178u);
}

TEST(CharClasses, UppercaseTableTellingRows) {
  for (char16_t c = u'a'; c <= u'z'; ++c) EXPECT_EQ(toUpperChar(c), c - 0x20);
  for (char16_t c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) {
      EXPECT_EQ(toUpperChar(c), c - 0x20) << std::hex << static_cast<unsigned>(c);
    }
  EXPECT_EQ(toUpperChar(0xF7), 0xF7);
  EXPECT_EQ(toUpperChar(0xFF), 0x178);
  EXPECT_EQ(toUpperChar(0x1FB3), 0x1FBC);
  EXPECT_EQ(toUpperChar(0x03B1), 0x0391);
  EXPECT_EQ(toUpperChar(0x0430), 0x0410);  // Cyrillic a
  // No round trip (the uppercase letter lowers to something else), or no uppercase at all.
  const char16_t selfMapped[] = {0xDF,   0xB5,   0x131,  0x17F,  0x3C2,  0x1C5,  0x1C8,  0x1CB, 0x1F2,
                                 0x3D0,  0x3D1,  0x3D5,  0x3D6,  0x3F0,  0x3F1,  0x3F5,  u'A', u'1',
                                 0x0345, 0xD800, 0xFFFF, 0x0041, 0x00C0};
  for (char16_t c : selfMapped) EXPECT_EQ(toUpperChar(c), c) << std::hex << static_cast<unsigned>(c);
  // Mappings to characters assigned after Unicode 5.1 stay out: Georgian Mkhedruli (its capitals
  // came in 11.0), s with swash tail (its capital U+2C7E came in 5.2).
  EXPECT_EQ(toUpperChar(0x10D0), 0x10D0);
  EXPECT_EQ(toUpperChar(0x023F), 0x023F);
}

TEST(CharClasses, UppercaseTableRoundTrips) {
  // Whenever a unit maps to another, that one is an uppercase letter whose lowercase is the unit:
  // folding twice changes nothing.
  for (unsigned c = 0; c < 0x10000; ++c) {
    const char16_t u = toUpperChar(static_cast<char16_t>(c));
    EXPECT_EQ(toUpperChar(u), u) << std::hex << c;
  }
}

}  // namespace
