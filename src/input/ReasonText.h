// Why a line or a value was refused. The per-line read operations of the line and field readers
// return `const char*`: null when they succeeded, otherwise the reason. Fixed reasons are string
// literals; the few reasons that name the offending character are built, on the failure path
// only, into a ReasonText owned by the object that refuses, and stay valid until its next read.
#pragma once

#include <cstddef>

#include "platform/CharClasses.h"
#include "platform/Text.h"

namespace Kavo {

class ReasonText {
 public:
  // prefix followed by unit as four lowercase hexadecimal digits, for example
  // "Field contains unprintable character 0x0009". The prefix must leave room for the digits.
  const char* withHexUnit(const char* prefix, char16_t unit) {
    static const char hex[] = "0123456789abcdef";
    std::size_t n = append(0, prefix);
    if (n + 4 < kSize) {
      for (int shift = 12; shift >= 0; shift -= 4) text_[n++] = hex[(unit >> shift) & 0xF];
      text_[n] = '\0';
    }
    return text_;
  }

  // A double quote, the character c, a double quote and then suffix, for example
  // "\"X\" is not a valid range type". c is written in UTF-8, or as U+XXXX (upper-case hex) when it
  // is a code unit that is not printable: a control or format character, a lone surrogate.
  const char* quoted(char32_t c, const char* suffix) {
    std::size_t n = 0;
    text_[n++] = '"';
    if (c <= 0xFFFF && !isPrintChar(static_cast<char16_t>(c))) {
      static const char hex[] = "0123456789ABCDEF";
      text_[n++] = 'U';
      text_[n++] = '+';
      for (int shift = 12; shift >= 0; shift -= 4) text_[n++] = hex[(c >> shift) & 0xF];
    } else {
      n += writeUtf8(c, text_ + n);
    }
    text_[n++] = '"';
    text_[n] = '\0';
    append(n, suffix);
    return text_;
  }

  // prefix followed by a code point as lowercase hexadecimal digits, at least four: a character
  // above U+FFFF shows five or six ("... 0x1f600").
  const char* withHexCodePoint(const char* prefix, char32_t c) {
    if (c < 0x10000) return withHexUnit(prefix, static_cast<char16_t>(c));
    static const char hex[] = "0123456789abcdef";
    std::size_t n = append(0, prefix);
    const int digits = c > 0xFFFFF ? 6 : 5;
    if (n + static_cast<std::size_t>(digits) < kSize) {
      for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text_[n++] = hex[(c >> shift) & 0xF];
      text_[n] = '\0';
    }
    return text_;
  }

 private:
  static constexpr std::size_t kSize = 96;

  // Copies text after the first n bytes (as much as fits); returns the new length.
  std::size_t append(std::size_t n, const char* text) {
    while (*text && n + 1 < kSize) text_[n++] = *text++;
    text_[n] = '\0';
    return n;
  }

  char text_[kSize] = {};
};

}  // namespace Kavo
