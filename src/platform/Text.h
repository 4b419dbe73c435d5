// Conversions between the program's two text forms: wide text (UTF-16 code units in
// std::u16string) and narrow text (UTF-8 in std::string). Narrow field names, SQL and exception
// messages are UTF-8, the Linux file-system code page.
//
// Paths are the exception: Linux file names are bytes, not necessarily UTF-8. A path travels as
// wide text made by fromNativePath, which keeps every byte that is not part of valid UTF-8 as the
// lone surrogate U+DC80..U+DCFF, and reaches the file system through toNativePath, which turns
// those back into the same bytes. For display (toNarrow) such a byte is shown as "\xHH".
#pragma once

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

// Whether two texts hold the same units. By memcmp: comparing through
// std::char_traits<char16_t> goes one unit at a time, and the read loops compare every value.
inline bool sameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// A path's bytes as messages show them: UTF-8, with each byte that is not UTF-8 as "\xHH".
std::string displayPath(std::string_view nativePath);

}  // namespace Kavo
