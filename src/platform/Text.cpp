/*
 * Converts between UTF-16 and UTF-8 with one rule for bytes that are not valid UTF-8: decodeUtf8
 * turns each into the unit base + byte. Paths use base 0xDC00, so a stray byte 0xE9 becomes the
 * lone surrogate U+DCE9. toNativePath writes that back as the byte 0xE9, and toNarrow shows it as
 * \xE9. toWide uses base 0 and reads such a byte as the Latin-1 character of the same value.
 */
#include "platform/Text.h"

namespace Kavo {

namespace {

constexpr char16_t kEscapedByteFirst = 0xDC80;  // lone surrogates standing for bytes 0x80..0xFF
constexpr char16_t kEscapedByteLast = 0xDCFF;

// What becomes of a lone surrogate that stands for a path byte; any other one is written as U+FFFD.
enum class LoneSurrogate { ShowEscapedByte, RestoreEscapedByte };

std::string encodeUtf8(std::u16string_view text, LoneSurrogate lone) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = nextCodePoint(text, i);
    if (isSurrogate(c)) {  // a lone one
      if (c >= kEscapedByteFirst && c <= kEscapedByteLast) {
        const unsigned byte = c - 0xDC00;
        if (lone == LoneSurrogate::RestoreEscapedByte) {
          out += static_cast<char>(byte);
        } else {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        }
        continue;
      }
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

// Decodes UTF-8; each byte outside a valid sequence (overlong forms, surrogates, values beyond
// U+10FFFF, cut sequences) becomes the unit `base` + byte.
std::u16string decodeUtf8(std::string_view text, char16_t base) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    if (readUtf8Sequence(text, i, c)) {
      appendUtf16(out, c);
    } else {
      // Only bytes 0x80-0xFF get here, since a byte below 0x80 is always a complete sequence; with
      // base 0xDC00 they land in U+DC80-DCFF.
      out += static_cast<char16_t>(base + static_cast<unsigned char>(text[i]));
      ++i;
    }
  }
  return out;
}

}  // namespace

bool readUtf8Sequence(std::string_view text, size_t& i, char32_t& c) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  // The length comes from the lead byte; a continuation byte (10xxxxxx) or 0xF8-0xFF gives 0 and
  // fails. The caller must ensure i < text.size().
  const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return false;
  char32_t value = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum 0x80. i moves only on
  // success.
  if (value < kMinimum[len] || value > 0x10FFFF || isSurrogate(value)) return false;
  c = value;
  i += len;
  return true;
}

std::string toNarrow(std::u16string_view text) { return encodeUtf8(text, LoneSurrogate::ShowEscapedByte); }

std::u16string toWide(std::string_view text) { return decodeUtf8(text, 0); }

std::u16string widenBytes(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  // Each byte becomes the unit of the same value, with no UTF-8 decoding.
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

std::u16string fromNativePath(std::string_view bytes) { return decodeUtf8(bytes, 0xDC00); }

std::string toNativePath(std::u16string_view path) { return encodeUtf8(path, LoneSurrogate::RestoreEscapedByte); }

std::string displayPath(std::string_view nativePath) { return toNarrow(fromNativePath(nativePath)); }

}  // namespace Kavo
