/*
 * Maps each encoding to and from its attribute and display names through one table, and detects a
 * file's encoding from its leading bytes. Each lookup scans kNames in order. Detection recognises
 * byte order marks, and guessBomlessUtf16 looks at which bytes of each two-byte unit are zero.
 */
#include "input/CharEncoding.h"

#include <stdexcept>

namespace Kavo {

namespace {

struct EncodingName {
  CharEncoding value;
  std::string_view attribute;
  std::string_view display;
};

constexpr EncodingName kNames[] = {
    {CharEncoding::Windows1252, "Windows-1252", "Windows-1252"},
    {CharEncoding::Utf8, "UTF-8", "UTF-8"},
    {CharEncoding::Utf16Le, "UTF-16LE", "UTF-16 (little-endian)"},
    {CharEncoding::Utf16Be, "UTF-16BE", "UTF-16 (big-endian)"},
    {CharEncoding::Utf32Le, "UTF-32LE", "UTF-32 (little-endian)"},
    {CharEncoding::Utf32Be, "UTF-32BE", "UTF-32 (big-endian)"},
    {CharEncoding::Unknown, "", "Unknown"},
};

}  // namespace

CharEncoding parseCharEncoding(std::string_view text) {
  // The Unknown row is skipped, so no text parses to Unknown.
  for (const auto& n : kNames)
    if (n.value != CharEncoding::Unknown && n.attribute == text) return n.value;
  throw std::invalid_argument("Invalid character encoding type string");
}

std::string charEncodingDisplayName(CharEncoding value) {
  for (const auto& n : kNames)
    if (n.value == value) return std::string(n.display);
  throw std::invalid_argument("Invalid character encoding type value");
}

std::string_view charEncodingAttributeText(CharEncoding value) {
  for (const auto& n : kNames)
    if (n.value == value) return n.attribute;
  // A value outside the table gives an empty view here, where charEncodingDisplayName throws.
  return {};
}

CharEncoding detectCharEncoding(const unsigned char* first, std::size_t fileSize) {
  const std::logic_error failed("Cannot detect encoding type");
  if (fileSize < 4) throw failed;
  // Reading four bytes depends on the size check above.
  const unsigned b0 = first[0], b1 = first[1], b2 = first[2], b3 = first[3];
  // A printable ASCII first byte means no byte order mark at all.
  if (b0 >= 0x01 && b0 <= 0x7E) return CharEncoding::Windows1252;
  if (b0 == 0xFE) {
    if (b1 == 0xFF) return CharEncoding::Utf16Be;
    throw failed;
  }
  if (b0 == 0xFF) {
    if (b1 != 0xFE) throw failed;
    // FF FE 00 00 is the UTF-32LE mark; FF FE with anything else after it, such as 41 00, is
    // UTF-16LE.
    return b2 == 0 && b3 == 0 ? CharEncoding::Utf32Le : CharEncoding::Utf16Le;
  }
  if (b0 == 0xEF) {
    if (b1 == 0xBB && b2 == 0xBF) return CharEncoding::Utf8;
    throw failed;
  }
  if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) return CharEncoding::Utf32Be;
  throw failed;
}

CharEncoding guessBomlessUtf16(const unsigned char* first, std::size_t size) {
  const std::size_t units = size / 2;
  if (units < 2) return CharEncoding::Unknown;
  bool evenZero = true, oddZero = true;  // every even / odd byte is zero
  bool evenSet = true, oddSet = true;    // no even / odd byte is zero
  // An odd final byte is left out, since units is size / 2.
  for (std::size_t k = 0; k < units; ++k) {
    const bool even = first[2 * k] == 0, odd = first[2 * k + 1] == 0;
    evenZero &= even;
    evenSet &= !even;
    oddZero &= odd;
    oddSet &= !odd;
  }
  // "AB" in little-endian is 41 00 42 00: the odd bytes are zero and the even ones are not, so
  // Utf16Le.
  if (oddZero && evenSet) return CharEncoding::Utf16Le;
  if (evenZero && oddSet) return CharEncoding::Utf16Be;
  return CharEncoding::Unknown;
}

}  // namespace Kavo
