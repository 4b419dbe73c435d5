/*
 * Tests how DatabaseKey turns a 32-digit hex seed and an offset into 16 key bytes: each byte is
 * increased by the offset modulo 256, then the order is reversed. Malformed seeds must throw, and
 * the built-in key must be 16 bytes.
 */
#include "codec/DatabaseKey.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const Kavo::DatabaseKey& key) {
  return std::vector<std::uint8_t>(key.data(), key.data() + key.size());
}

TEST(DatabaseKeyTest, SeedBytesAreIncreasedAndReversed) {
  // Adding 1 turns the bytes 00 to 0E and FF into 01 to 0F and 00; reversing them puts the wrapped
  // 00 first.
  Kavo::DatabaseKey key("000102030405060708090a0B0C0D0EFF", 1);
  EXPECT_EQ(bytesOf(key), (std::vector<std::uint8_t>{0x00, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A,
                                                     0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                                                     0x02, 0x01}));
  // Adding 255 wraps F1 to F0 and F0 to EF, so after reversal the first byte is F0 and the last is
  // EF.
  Kavo::DatabaseKey wrapped("F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F1", 255);
  EXPECT_EQ(bytesOf(wrapped)[0], 0xF0);
  EXPECT_EQ(bytesOf(wrapped)[15], 0xEF);
}

TEST(DatabaseKeyTest, BadSeedIsRefused) {
  // An empty seed, one byte short, a non-hex digit and one byte too many.
  for (const char* seed : {"", "000102030405060708090A0B0C0D0E", "000102030405060708090A0B0C0D0E0G",
                           "000102030405060708090A0B0C0D0E0F00"}) {
    EXPECT_THROW(Kavo::DatabaseKey(seed, 0), std::invalid_argument) << seed;
  }
}

TEST(DatabaseKeyTest, BuildKeyIsTheSixteenByteKeyOfTheSettings) {
  Kavo::DatabaseKey key = Kavo::buildDatabaseKey();
  EXPECT_EQ(key.size(), 16);
  EXPECT_NE(bytesOf(key), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
