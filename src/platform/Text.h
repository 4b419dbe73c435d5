// Conversions between the program's two text forms: wide text (UTF-16 code units in
// std::u16string) and narrow text (UTF-8 in std::string). Narrow field names, SQL and exception
// messages are UTF-8, the Linux file-system code page.
//
// Paths are the exception: Linux file names are bytes, not necessarily UTF-8. A path travels as
// wide text made by fromNativePath, which keeps every byte that is not part of valid UTF-8 as the
// lone surrogate U+DC80..U+DCFF, and reaches the file system through toNativePath, which turns
// those back into the same bytes. For display (toNarrow) such a byte is shown as "\xHH".
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace Kavo {

// UTF-16 to UTF-8 for display, messages, SQL and names. A lone surrogate U+DC80..U+DCFF (a path
// byte that is not UTF-8) is written as the four characters "\xHH" (upper-case hex); any other
// lone surrogate as U+FFFD.
std::string toNarrow(std::u16string_view text);

// UTF-8 to UTF-16. Each byte that is not part of a valid UTF-8 sequence becomes the code unit
// of the same value (Windows-1252-like widening), so no byte is ever lost from a message.
std::u16string toWide(std::string_view text);

// ASCII-only convenience for literals in code: every byte widened to one code unit.
std::u16string widenBytes(std::string_view text);

// Path bytes as the operating system gives them to wide text, losslessly (see above).
std::u16string fromNativePath(std::string_view bytes);

// Wide path text back to the operating system's bytes: the exact inverse of fromNativePath.
// Other text is written as UTF-8 (any other lone surrogate as U+FFFD).
std::string toNativePath(std::u16string_view path);

// UTF-16 surrogates: a high one (U+D800..DBFF) followed by a low one (U+DC00..DFFF) is one
// character above U+FFFF; any other surrogate is a lone one.
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at text[i], moving i past it: a surrogate pair gives the code point it encodes
// and moves two units; any other unit, a lone surrogate too, gives itself and moves one.
inline char32_t nextCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t unit = text[i++];
  if (isHighSurrogate(unit) && i < text.size() && isLowSurrogate(text[i]))
    return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
  return unit;
}

// The two units of a code point above U+FFFF.
constexpr char16_t highSurrogateOf(char32_t c) { return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)); }
constexpr char16_t lowSurrogateOf(char32_t c) { return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)); }

// Appends one code point (up to U+10FFFF) to out: one unit, or a surrogate pair above U+FFFF.
inline void appendUtf16(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    out += highSurrogateOf(c);
    out += lowSurrogateOf(c);
  } else {
    out += static_cast<char16_t>(c);
  }
}

// The well-formed UTF-8 sequence at text[i] (i < text.size()): its code point in c, and i moved
// past it. False, with i and c unchanged, when the bytes at i are no valid sequence: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value above U+10FFFF.
bool readUtf8Sequence(std::string_view text, std::size_t& i, char32_t& c);

// Writes the UTF-8 form of one code point (up to U+10FFFF) to out, which has room for four
// bytes; returns the number of bytes written. For fixed buffers that must not allocate.
inline std::size_t writeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Appends the UTF-8 form of one code point (up to U+10FFFF) to out.
inline void appendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, writeUtf8(c, bytes));
}

// The number of characters of text: a surrogate pair counts once, any other unit (a lone
// surrogate too) once.
inline std::size_t codePointCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) nextCodePoint(text, i);
  return count;
}

// Whether two texts hold the same units. By memcmp: comparing through
// std::char_traits<char16_t> goes one unit at a time, and the read loops compare every value.
inline bool sameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// A path's bytes as messages show them: UTF-8, with each byte that is not UTF-8 as "\xHH".
std::string displayPath(std::string_view nativePath);

}  // namespace Kavo
