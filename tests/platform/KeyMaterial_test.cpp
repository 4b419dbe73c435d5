/*
 * Tests seededKeyBytes, which reads a hex seed of exactly two digits per output byte, adds an
 * amount to each byte modulo 256 and stores them in reverse order, zeroing the output on a bad
 * seed. It also tests that wipeMemory zeroes only the bytes it is given.
 */
#include "platform/KeyMaterial.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// With add 255, the seed byte 0xAB becomes 0x1AA, kept as 0xAA, and lands last.
TEST(KeyMaterial, SeedBytesAreIncreasedAndReversed) {
  const struct {
    const char* seed;
    unsigned add;
    Bytes expected;
  } cases[] = {
      {"00017f80fe", 0, {0xFE, 0x80, 0x7F, 0x01, 0x00}},
      {"00017F80FE", 1, {0xFF, 0x81, 0x80, 0x02, 0x01}},  // upper-case digits alike
      {"aBcDeF0123", 255, {0x22, 0x00, 0xEE, 0xCC, 0xAA}},  // the amount wraps modulo 256
  };
  for (const auto& c : cases) {
    // Prefilled with 0x55 so any byte the call leaves unwritten shows.
    Bytes out(c.expected.size(), 0x55);
    EXPECT_TRUE(Kavo::seededKeyBytes(c.seed, c.add, out)) << c.seed;
    EXPECT_EQ(out, c.expected) << c.seed;
  }
}

TEST(KeyMaterial, BadSeedIsRefusedAndLeavesNothing) {
  for (const char* seed : {"", "0001020304", "000102030405060708090A", "0001020304050607080G", "000102030405060708 9",
                           "0x010203040506070809"}) {
    Bytes out(10, 0x55);
    EXPECT_FALSE(Kavo::seededKeyBytes(seed, 1, out)) << seed;
    // The ten-digit, the 22-digit and the non-hex seeds all end with the output zeroed, not left
    // at 0x55.
    EXPECT_EQ(out, Bytes(10, 0)) << seed;
  }
}

TEST(KeyMaterial, WipeMemoryZeroesExactlyTheRange) {
  std::array<std::uint8_t, 8> bytes;
  bytes.fill(0xA5);
  Kavo::wipeMemory(bytes.data() + 2, 4);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0xA5, 0xA5, 0, 0, 0, 0, 0xA5, 0xA5}));
}

}  // namespace
