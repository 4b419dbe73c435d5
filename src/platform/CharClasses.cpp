// Placeholder classification for the Latin-1 range; replaced by generated Unicode tables.
#include "platform/CharClasses.h"

namespace Kavo {

bool isSpaceChar(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}
bool isDigitChar(char16_t c) { return (c >= 0x30 && c <= 0x39) || c == 0xB2 || c == 0xB3 || c == 0xB9; }
bool isUpperChar(char16_t c) { return (c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool isLowerChar(char16_t c) {
  return (c >= 0x61 && c <= 0x7A) || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}
bool isPunctChar(char16_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E) || (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7;
}
bool isLetterChar(char16_t c) { return isUpperChar(c) || isLowerChar(c); }
bool isPrintChar(char16_t c) {
  return isLetterChar(c) || isDigitChar(c) || isPunctChar(c) || c == 0x20 || c == 0xA0 || c >= 0x100;
}
char16_t toUpperChar(char16_t c) {
  if (c >= 0x61 && c <= 0x7A) return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  return c;
}
bool isOcrChar(char16_t c) {
  return c == 0x20 || (c >= 0x22 && c <= 0x23) || (c >= 0x25 && c <= 0x2A) || (c >= 0x2C && c <= 0x39) ||
         (c >= 0x40 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

}  // namespace Kavo
