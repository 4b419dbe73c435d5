#include "platform/Simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kavo::Simd::kBlockUnits;

// Units that sit on the edges of the tests the readers make: the ASCII and Latin-1 limits, a-z,
// the signed 16-bit limit, the CSV specials, and units whose low or high byte is a line feed.
const std::u16string kEdgeUnits = {0x0000, 0x000A, 0x0A00, 0x0A0A, 0x800A, 0x001F, u' ',  u'!',   u',',
                                   u'"',   u'\\',  u'@',   u'A',   u'Z',   u'`',   u'a',  u'z',   u'{',
                                   0x007E, 0x007F, 0x0080, 0x00E9, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xFF80,
                                   0xFFDF, 0xFFFF};

// Every window of eight units over the edge units (wrapping), so each unit takes every position.
std::vector<std::u16string> edgeBlocks() {
  std::vector<std::u16string> blocks;
  for (std::size_t start = 0; start < kEdgeUnits.size(); ++start) {
    std::u16string block;
    for (int i = 0; i < kBlockUnits; ++i) block += kEdgeUnits[(start + i * 3) % kEdgeUnits.size()];
    blocks.push_back(block);
  }
  return blocks;
}

// The mask the header specifies: bits 2i and 2i+1 for every unit i that `test` accepts.
template <class Test>
unsigned expectedMask(const std::u16string& block, Test test) {
  unsigned mask = 0;
  for (int i = 0; i < kBlockUnits; ++i)
    if (test(block[i])) mask |= 3u << (2 * i);
  return mask;
}

std::u16string asciiUpper(std::u16string block) {
  for (char16_t& c : block)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  return block;
}

// Checks one block form against the specified results on every edge block.
template <class B>
void checkBlockForm() {
  const std::pair<char16_t, char16_t> ranges[] = {
      {0x0000, 0x007F}, {0x0020, 0x007E}, {u'a', u'z'}, {0x0000, 0xFFFF}, {0x8000, 0xFFFF}, {0x007F, 0x8000}, {u'A', u'A'}};
  for (const std::u16string& block : edgeBlocks()) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(block.begin(), block.end())));
    const B b = B::load(block.data());
    EXPECT_EQ(b.equalAny(u'\n'), expectedMask(block, [](char16_t c) { return c == u'\n'; }));
    EXPECT_EQ(b.equalAny(u',', u'"', u'\\'),
              expectedMask(block, [](char16_t c) { return c == u',' || c == u'"' || c == u'\\'; }));
    for (const auto& [lo, hi] : ranges) {
      EXPECT_EQ(b.inRange(lo, hi), expectedMask(block, [lo = lo, hi = hi](char16_t c) { return c >= lo && c <= hi; }))
          << std::hex << static_cast<int>(lo) << "-" << static_cast<int>(hi);
    }
    std::u16string upper(kBlockUnits, u'?');
    b.asciiUpper().store(upper.data());
    EXPECT_EQ(upper, asciiUpper(block));
  }
}

TEST(Simd, ScalarBlockGivesTheSpecifiedResults) { checkBlockForm<Kavo::Simd::ScalarBlock>(); }

#if defined(__SSE2__)
TEST(Simd, Sse2BlockGivesTheSpecifiedResults) { checkBlockForm<Kavo::Simd::Sse2Block>(); }
#endif

TEST(Simd, MaskUnits) {
  EXPECT_EQ(Kavo::Simd::firstUnit(0x0003), 0);
  EXPECT_EQ(Kavo::Simd::lastUnit(0x0003), 0);
  EXPECT_EQ(Kavo::Simd::firstUnit(0xC0C0), 3);
  EXPECT_EQ(Kavo::Simd::lastUnit(0xC0C0), 7);
  EXPECT_EQ(Kavo::Simd::firstUnit(Kavo::Simd::kAllUnits), 0);
  EXPECT_EQ(Kavo::Simd::lastUnit(Kavo::Simd::kAllUnits), 7);
}

// findFirstOf through block form B for the one or three units of `values`.
template <class B>
const char16_t* findWith(const std::u16string& values, const char16_t* begin, const char16_t* end) {
  if (values.size() == 1) return Kavo::Simd::findFirstOf<B>(begin, end, values[0]);
  return Kavo::Simd::findFirstOf<B>(begin, end, values[0], values[1], values[2]);
}

// findFirstOf through each block form against a plain search: every length up to three blocks
// and a bit, one match at every position (alone, or before a second one), and no match. The
// filler holds units that share a byte with the searched ones.
TEST(Simd, FindFirstOfAgreesWithAPlainSearchForEveryLengthAndPosition) {
  const char16_t filler[] = {u'x', 0x0A00, 0x0A0A, 0x2C00, 0x800A, u'X', 0x5C5C, u' '};
  const std::u16string searched[] = {u"\n", u",\"\\"};
  for (const std::u16string& values : searched) {
    for (std::size_t length = 0; length <= 3 * kBlockUnits + 3; ++length) {
      std::u16string text(length, u' ');
      for (std::size_t i = 0; i < length; ++i) text[i] = filler[i % std::size(filler)];
      std::vector<std::u16string> cases = {text};
      for (std::size_t at = 0; at < length; ++at) {
        for (char16_t value : values) {
          std::u16string one = text;
          one[at] = value;
          cases.push_back(one);
          if (at + 1 < length) {
            one[length - 1] = values[0];
            cases.push_back(one);
          }
        }
      }
      for (const std::u16string& c : cases) {
        const char16_t* begin = c.data();
        const char16_t* end = begin + c.size();
        const char16_t* expected = std::find_first_of(begin, end, values.begin(), values.end());
        SCOPED_TRACE("length " + std::to_string(length) + ", expected at " + std::to_string(expected - begin));
        EXPECT_EQ(findWith<Kavo::Simd::ScalarBlock>(values, begin, end) - begin, expected - begin);
#if defined(__SSE2__)
        EXPECT_EQ(findWith<Kavo::Simd::Sse2Block>(values, begin, end) - begin, expected - begin);
#endif
        EXPECT_EQ(findWith<Kavo::Simd::Block>(values, begin, end) - begin, expected - begin);
      }
    }
  }
}

}  // namespace
