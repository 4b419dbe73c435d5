/*
 * Tests the page codec and its key slots with fixed inputs. A key string's prefix selects the
 * cipher, and its remaining bytes are repeated to fill the expanded key. An 8192-byte patterned
 * page is encrypted with a fixed nonce, hashed, and compared with stored SHA-256 digests; it is
 * then decrypted in place and checked against the plaintext. Further tests show that the stateful
 * codec draws a fresh nonce on every write and that the layout is read from bytes 16, 17 and 20 of
 * a header.
 */
#include "codec/PageCodec.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kavo::Cipher;
using Kavo::KeySlot;
using Kavo::PageLayout;

// Builds a slot straight from the key bytes; the size is passed as int, so the slot sees exactly
// the string's length.
KeySlot slotFor(const std::string& key) {
  KeySlot slot;
  slot.set(key.data(), static_cast<int>(key.size()));
  return slot;
}

// Copies as many expanded-key bytes as the slot's cipher uses, so the key can be compared as a
// string.
std::string expanded(const KeySlot& slot) {
  return std::string(reinterpret_cast<const char*>(slot.expandedKey()),
                     Kavo::cipherKeyLength(slot.cipher()));
}

// Repeats material and cuts it to length; for example, "abc" with length 7 gives "abcabca".
// Material must not be empty when length is positive, or the loop never ends.
std::string repeatTo(const std::string& material, std::size_t length) {
  std::string out;
  while (out.size() < length) out += material;
  return out.substr(0, length);
}

struct SlotCase {
  std::string key;
  Cipher cipher;
  int prefixLength;
  int keyTextLength;
  std::string material;  // repeated to the key length
};

TEST(KeySlotTest, PrefixChoosesCipherAndMaterialRepeats) {
  const std::string nine = "ninebytes";
  // Prefixes match case-sensitively and only when at least one byte follows them; otherwise the
  // whole string is AES-128 material with prefixLength 0. The stored key text is bounded: 304
  // input bytes with "rc4:" keep 260, 40 bytes with "aes256:" keep 39, and 44 unprefixed bytes
  // keep 16.
  const SlotCase cases[] = {
      {"aes256:" + nine, Cipher::Aes256, 7, 16, nine},
      {"0123456789abcdef", Cipher::Aes128, 0, 16, "0123456789abcdef"},
      {"rc4:", Cipher::Aes128, 0, 4, "rc4:"},  // "rc4:" alone is not an RC4 key
      {"rc4:k", Cipher::Rc4, 4, 5, "k"},
      {"aes128:", Cipher::Aes128, 0, 7, "aes128:"},  // too short for the prefix
      {"aes128:x", Cipher::Aes128, 7, 8, "x"},
      {"AES256:abcdefgh", Cipher::Aes128, 0, 15, "AES256:abcdefgh"},  // case-sensitive
      {std::string(40, 'z') + "tail", Cipher::Aes128, 0, 16, std::string(16, 'z')},
      {"rc4:" + std::string(300, 'q'), Cipher::Rc4, 4, 260, "q"},
      {"aes256:" + std::string(33, 'w'), Cipher::Aes256, 7, 39, "w"},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.key);
    KeySlot slot = slotFor(c.key);
    EXPECT_FALSE(slot.disabled());
    EXPECT_EQ(slot.cipher(), c.cipher);
    EXPECT_EQ(slot.prefixLength(), c.prefixLength);
    EXPECT_EQ(slot.keyTextLength(), c.keyTextLength);
    // keyText still begins with the prefix itself; with prefixLength 0, memcmp compares nothing
    // and yields 0.
    EXPECT_EQ(std::memcmp(slot.keyText(), c.key.data(), c.prefixLength), 0);
    EXPECT_EQ(expanded(slot), repeatTo(c.material, Kavo::cipherKeyLength(c.cipher)));
  }
  // The nine bytes after "aes256:" repeat with period 9, so expanded bytes 0 and 9 are both 'n'.
  KeySlot nine9 = slotFor("aes256:" + nine);
  EXPECT_EQ(nine9.expandedKey()[0], nine9.expandedKey()[9]);
}

TEST(KeySlotTest, EmptyKeyDisablesTheSlot) {
  // The slot is filled first, so the test shows that set clears an earlier key rather than only
  // leaving a fresh slot empty.
  KeySlot slot = slotFor("0123456789abcdef");
  // A null pointer disables the slot even with a positive length and resets the key text length to
  // 0; a zero length disables it even with valid data.
  slot.set(nullptr, 16);
  EXPECT_TRUE(slot.disabled());
  EXPECT_EQ(slot.keyTextLength(), 0);
  slot = slotFor("0123456789abcdef");
  slot.set("abc", 0);
  EXPECT_TRUE(slot.disabled());
}

std::vector<std::uint8_t> patternPage() {
  std::vector<std::uint8_t> page(8192);
  // Byte i is (i * 31 + 7) mod 256; for example, i = 9 gives 30. This gives every run the same
  // varied content.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return page;
}

// The Crypto++ chain owns and deletes the filters made with new; passing false asks the hex
// encoder for lowercase digits, matching the stored digests.
std::string sha256Hex(const std::vector<std::uint8_t>& data) {
  std::string hex;
  CryptoPP::SHA256 hash;
  CryptoPP::StringSource(data.data(), data.size(), true,
                         new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(
                                                            new CryptoPP::StringSink(hex), false)));
  return hex;
}

std::vector<std::uint8_t> nonceOf(std::uint8_t length) {
  std::vector<std::uint8_t> nonce(length);
  // Writes bytes 0xA0, 0xA1, and so on, one per reserved byte, so the nonce is easy to find at the
  // page end.
  for (std::uint8_t i = 0; i < length; ++i) nonce[i] = static_cast<std::uint8_t>(0xA0 + i);
  return nonce;
}

struct PageCase {
  const char* key;
  // reserve is the number of bytes at the page end kept for the nonce; the stored digests cover
  // the whole page, nonce included.
  std::uint8_t reserve;
  std::uint32_t pageNumber;
  const char* sha256;  // of the whole encrypted page, computed independently
};

// Each key is used on pages 1 and 2, since page 1 keeps its header bytes 16-23 plain; the AES keys
// reserve 12 bytes and the RC4 key reserves 4.
const PageCase kPages[] = {
    {"Kavo-test-key-16", 12, 1, "55a9b2093d4cea7518ca7e851611bfc82ff79e5d662b48069cd45ebea4188c44"},
    {"Kavo-test-key-16", 12, 2, "dbab197090f6677165ead438945a8ee940371760f7a411c7e17e47fd85ce2775"},
    {"aes256:ninebytes", 12, 1, "5a1b429b4afe02dcf5ab36a9b909c64a0a370331cda2862a4dd1577de703a987"},
    {"aes256:ninebytes", 12, 2, "18908d7e256475610cd07d89c2504009677950c41d121611bca3a86397016cb5"},
    {"rc4:some rc4 key material", 4, 1, "43e41ac6548828b9f709c1118df93f6eda5d7f1544d85c7a0412edbc7bcf8df9"},
    {"rc4:some rc4 key material", 4, 2, "e11e299945cc369bf3fd891de67ea108847871c1863aec5f468f7bb0fbc4b697"},
};

TEST(PageCodecTest, EncryptedPagesMatchKnownAnswers) {
  const std::vector<std::uint8_t> plain = patternPage();
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(std::string(c.key) + " page " + std::to_string(c.pageNumber));
    KeySlot key = slotFor(c.key);
    // Only the first pageSize minus reserve bytes are encrypted, which is 8180 for a reserve of
    // 12.
    PageLayout layout{8192, c.reserve};
    std::vector<std::uint8_t> nonce = nonceOf(c.reserve);
    std::vector<std::uint8_t> out(8192);
    Kavo::encryptPage(key, layout, c.pageNumber, nonce.data(), plain.data(), out.data());
    EXPECT_EQ(sha256Hex(out), c.sha256);
    // The nonce is stored plain at the end; on page 1 the header bytes 16-23 stay plain.
    EXPECT_TRUE(std::equal(nonce.begin(), nonce.end(), out.end() - c.reserve));
    // Page 1's bytes 16-23 must match the plaintext and page 2's must not, so the comparison
    // result equals pageNumber == 1.
    EXPECT_EQ(std::equal(plain.begin() + 16, plain.begin() + 24, out.begin() + 16),
              c.pageNumber == 1);
    // Decrypts in place; the reserved tail still holds the nonce afterwards, so only the usable
    // part is compared with the plaintext.
    Kavo::decryptPage(key, layout, c.pageNumber, out.data());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - c.reserve, out.begin()));
    EXPECT_TRUE(std::equal(nonce.begin(), nonce.end(), out.end() - c.reserve));
  }
}

TEST(PageCodecTest, EachWriteDrawsANewNonce) {
  Kavo::PageCodec codec;
  codec.setKey("Kavo-test-key-16", 16);
  codec.setLayout(PageLayout{8192, 12});
  const std::vector<std::uint8_t> plain = patternPage();
  // Page 5 avoids the page-1 header case. Each result is copied at once, so the check does not
  // depend on whether encrypt reuses its output buffer.
  const std::uint8_t* first = codec.encrypt(5, plain.data());
  ASSERT_NE(first, nullptr);
  std::vector<std::uint8_t> once(first, first + 8192);
  const std::uint8_t* second = codec.encrypt(5, plain.data());
  std::vector<std::uint8_t> twice(second, second + 8192);
  // Different trailing 12 bytes show a new nonce; different leading 64 bytes show that the nonce
  // also changed the ciphertext.
  EXPECT_NE(std::vector<std::uint8_t>(once.end() - 12, once.end()),
            std::vector<std::uint8_t>(twice.end() - 12, twice.end()));
  EXPECT_NE(std::vector<std::uint8_t>(once.begin(), once.begin() + 64),
            std::vector<std::uint8_t>(twice.begin(), twice.begin() + 64));
  for (auto* page : {&once, &twice}) {
    // Both copies decrypt with the codec's read key to the same plaintext, so each page carries
    // its own nonce for reading.
    Kavo::decryptPage(codec.readKey, codec.layout(), 5, page->data());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 12, page->begin()));
  }
}

TEST(PageCodecTest, HeaderGivesLayout) {
  std::uint8_t header[24] = {};
  // The page size is big-endian in bytes 16-17: 0x20 0x00 gives 8192, and 0x00 0x01 stands for
  // 65536. Byte 20 is the reserve.
  header[16] = 0x20;
  header[20] = 12;
  PageLayout layout = PageLayout::fromHeader(header);
  EXPECT_EQ(layout.pageSize, 8192u);
  EXPECT_EQ(layout.usableSize(), 8180u);
  EXPECT_TRUE(layout.valid());
  header[16] = 0;
  header[17] = 1;  // 65536
  EXPECT_EQ(PageLayout::fromHeader(header).pageSize, 65536u);
  // A size of 3 is refused, and 13 reserved bytes are refused where 12 were accepted.
  header[17] = 3;
  EXPECT_FALSE(PageLayout::fromHeader(header).valid());
  header[16] = 0x20;
  header[17] = 0;
  header[20] = 13;  // the nonce would not fit the IV
  EXPECT_FALSE(PageLayout::fromHeader(header).valid());
}

}  // namespace
