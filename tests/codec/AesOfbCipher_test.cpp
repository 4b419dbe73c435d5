/*
 * Tests the AES cipher in two ways. It checks single blocks against the FIPS-197 vectors for
 * 128-bit and 256-bit keys. It also checks output-feedback runs against the SP 800-38A vectors at
 * full, mid-block and sub-block lengths, and checks that a second pass restores the input.
 */
#include "codec/AesOfbCipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns each pair of hex digits into a byte; an odd trailing digit is dropped.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

struct BlockCase {
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 Appendix B, C.1 and C.3.
const BlockCase kFips197[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesOfbCipherTest, BlockCipherMatchesFips197) {
  for (const BlockCase& c : kFips197) {
    SCOPED_TRACE(c.key);
    std::vector<std::uint8_t> key = fromHex(c.key);
    Kavo::AesOfbCipher aes;
    aes.setKey(key.data(), key.size());
    std::uint8_t out[16];
    aes.encryptBlock(fromHex(c.plain).data(), out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), fromHex(c.cipher));
  }
}

// NIST SP 800-38A F.4.1 and F.4.5 (OFB-AES128 and OFB-AES256), also cut short mid-block.
TEST(AesOfbCipherTest, OutputFeedbackMatchesSp800_38a) {
  const std::string plain =
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
  const std::vector<std::uint8_t> iv = fromHex("000102030405060708090a0b0c0d0e0f");
  // The plain field is left empty because every case encrypts the shared plaintext above.
  const BlockCase cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "",
       "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
       "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "",
       "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
       "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::uint8_t> key = fromHex(c.key);
    Kavo::AesOfbCipher aes;
    aes.setKey(key.data(), key.size());
    const std::vector<std::uint8_t> expected = fromHex(c.cipher);
    // 64 bytes is four whole blocks, 37 is two blocks and 5 bytes of a third, and 5 is less than
    // one block. The same cipher object is reused, so each apply must restart from the IV it is
    // given.
    for (std::size_t n : {std::size_t{64}, std::size_t{37}, std::size_t{5}}) {
      std::vector<std::uint8_t> data = fromHex(plain);
      data.resize(n);
      aes.apply(iv.data(), data.data(), data.data(), n);  // in place
      EXPECT_EQ(data, std::vector<std::uint8_t>(expected.begin(), expected.begin() + n)) << n;
      // Applying it again restores the input.
      std::vector<std::uint8_t> back(n);
      // Output feedback only XORs a keystream that depends on the key and IV, so running the same
      // IV over the ciphertext gives back the plaintext.
      aes.apply(iv.data(), data.data(), back.data(), n);
      std::vector<std::uint8_t> original = fromHex(plain);
      original.resize(n);
      EXPECT_EQ(back, original);
    }
  }
}

}  // namespace
