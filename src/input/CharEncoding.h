// The character encodings of data files: the names the directory definition uses, the names the
// log shows, and detection from the first four bytes of a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kavo {

enum class CharEncoding : int {
  Windows1252 = 0,
  Utf8 = 1,
  Utf16Le = 2,
  Utf16Be = 3,
  Utf32Le = 4,
  Utf32Be = 5,
  Unknown = 6,
};

// The charEncoding attribute text that asks for detection instead of naming an encoding.
inline constexpr std::string_view kAutodetect = "Autodetect";

// Exact, case-sensitive match against "Windows-1252", "UTF-8", "UTF-16LE", "UTF-16BE",
// "UTF-32LE", "UTF-32BE". Anything else (also "Autodetect") throws std::invalid_argument
// "Invalid character encoding type string".
CharEncoding parseCharEncoding(std::string_view text);

// "Windows-1252", "UTF-8", "UTF-16 (little-endian)", ... "Unknown"; a value outside 0-6 throws
// std::invalid_argument "Invalid character encoding type value".
std::string charEncodingDisplayName(CharEncoding value);

// The attribute text that names value ("UTF-16LE"); empty for Unknown.
std::string_view charEncodingAttributeText(CharEncoding value);

// Detection from the first bytes of a file of `fileSize` bytes (`first` holds at least
// min(fileSize, 4) bytes). A file under 4 bytes, or first bytes that match no rule, throw
// std::logic_error "Cannot detect encoding type". A first byte 0x01-0x7E means Windows-1252, also
// for UTF-8 without a byte order mark.
CharEncoding detectCharEncoding(const unsigned char* first, std::size_t fileSize);

// Whether the first `size` bytes of a file look like UTF-16 without a byte order mark: at least
// two units, every second byte zero and none of the others (text of the Latin-1 range, such as
// ASCII digits and letters). Utf16Le when the zeros are the odd bytes, Utf16Be when they are the
// even ones, Unknown otherwise.
CharEncoding guessBomlessUtf16(const unsigned char* first, std::size_t size);

}  // namespace Kavo
