// Conversions between the program's two text forms: wide text (UTF-16 code units in
// std::u16string) and narrow text (UTF-8 in std::string). Narrow paths, field names, SQL and
// exception messages are UTF-8, the Linux file-system code page.
#pragma once

#include <string>
#include <string_view>

namespace Kavo {

// UTF-16 to UTF-8. A lone surrogate is written as U+FFFD.
std::string toNarrow(std::u16string_view text);

// UTF-8 to UTF-16. Each byte that is not part of a valid UTF-8 sequence becomes the code unit
// of the same value (Windows-1252-like widening), so no byte is ever lost from a message.
std::u16string toWide(std::string_view text);

// ASCII-only convenience for literals in code: every byte widened to one code unit.
std::u16string widenBytes(std::string_view text);

}  // namespace Kavo
