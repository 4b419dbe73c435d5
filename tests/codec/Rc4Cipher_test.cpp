/*
 * Checks the RC4 cipher's doubled key schedule against a stored 32-byte keystream. It also checks
 * that a keystream split over two apply calls continues where the first call stopped, giving the
 * same bytes.
 */
#include "codec/Rc4Cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a full 256-byte key with byte j equal to (j * 7 + 3) mod 256; schedule receives it only
// as a bare pointer.
std::vector<std::uint8_t> testKey() {
  std::vector<std::uint8_t> key(256);
  for (int j = 0; j < 256; ++j) key[j] = static_cast<std::uint8_t>(j * 7 + 3);
  return key;
}

// Keystream of the doubled key schedule for the key above, computed independently.
const std::vector<std::uint8_t> kExpected = {
    0x8c, 0xc7, 0x78, 0xf8, 0x0e, 0xdf, 0x2b, 0x17, 0x14, 0x69, 0x46, 0x64, 0x4f, 0x9c, 0x88, 0x61,
    0x2d, 0xda, 0xac, 0xa5, 0x15, 0xa2, 0x09, 0x66, 0xad, 0xaf, 0x6e, 0x6e, 0xbd, 0x98, 0xd9, 0x81};

TEST(Rc4CipherTest, DoubledScheduleKeystreamMatchesKnownAnswer) {
  Kavo::Rc4Cipher rc4;
  rc4.schedule(testKey().data());
  std::vector<std::uint8_t> stream(32, 0);
  // Encrypting zeros in place yields the keystream itself.
  rc4.apply(stream.data(), stream.data(), stream.size());
  EXPECT_EQ(stream, kExpected);
}

TEST(Rc4CipherTest, StreamContinuesAcrossCalls) {
  Kavo::Rc4Cipher rc4;
  rc4.schedule(testKey().data());
  std::vector<std::uint8_t> zeros(32, 0);
  std::vector<std::uint8_t> stream(32);
  rc4.apply(zeros.data(), stream.data(), 7);
  // Seven bytes followed by 25 must equal one 32-byte call, so apply keeps its stream position
  // between calls.
  rc4.apply(zeros.data() + 7, stream.data() + 7, 25);
  EXPECT_EQ(stream, kExpected);
}

}  // namespace
