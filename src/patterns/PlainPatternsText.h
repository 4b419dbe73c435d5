// The text of a plain (".xml") patterns file. The compiler and the kavo-exml tool both read a
// ".xml" through decodePlainPatternsText, so that they see the same characters.
//
// Which encoding the bytes are in:
//   1. a byte-order mark: EF BB BF is UTF-8, FF FE UTF-16LE, FE FF UTF-16BE (the mark is dropped;
//      the XML declaration is then not looked at);
//   2. otherwise the encoding attribute of the XML declaration at the start of the file (leading
//      white space allowed), by name, case-insensitively: UTF-8 (UTF8), ISO-8859-1 (Latin-1),
//      windows-1252 (cp1252) or US-ASCII (ASCII). UTF-16 is read only with its byte-order mark;
//   3. otherwise (no declaration, or one without an encoding) every byte is one character, U+0000
//      to U+00FF, as files written for byte-per-character readers expect.
//
// The text handed on keeps its declaration: the XML parser receives it as UTF-16 with that
// encoding forced, so the declared name does not make it decode the text again.
#pragma once

#include <string>
#include <string_view>

namespace Kavo {

// The characters of the file's bytes, untrimmed, without the byte-order mark. Throws
// std::invalid_argument:
//   "Unsupported encoding \"<name>\" declared in patterns file (use UTF-8, ISO-8859-1,
//    windows-1252, US-ASCII, or UTF-16 with a byte-order mark)";
//   "Unsupported encoding \"UTF-32\" in patterns file (use ...)" for a UTF-32 byte-order mark;
//   "Encoding \"<name>\" declared in patterns file needs a byte-order mark" for UTF-16 declared
//    without one, and "UTF-16 patterns file needs a byte-order mark" for "<?" in UTF-16 without one;
//   "Invalid UTF-8 sequence in patterns file at line L, column C" (likewise "UTF-16",
//    "windows-1252 byte 0xHH", "US-ASCII byte 0xHH"): L counts lines from 1, C the characters
//    of that line before the fault, plus 1.
std::u16string decodePlainPatternsText(std::string_view bytes);

}  // namespace Kavo
