// Block decoders from the bytes of a data file to UTF-16 code units. A decoder is stateless: the
// reader hands it a block and keeps the bytes of a sequence that the block cut off for the next
// call. A byte order mark is not consumed (it arrives as U+FEFF); a character above U+FFFF
// becomes its surrogate pair.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>

#include "input/CharEncoding.h"

namespace Kavo {

struct DecodeResult {
  std::size_t consumed = 0;  // bytes used from the input
  std::size_t written = 0;   // code units written
  std::exception_ptr error;  // set when decoding stopped at a malformed sequence
};

class CharDecoder {
 public:
  virtual ~CharDecoder() = default;

  // Decodes in[0, size) into out, which has room for `size` units. Stops at the first malformed
  // sequence (everything before it is written and `error` holds the exception to raise), and
  // before a sequence cut off at the end of the input unless `last` is set, in which case that is
  // malformed too.
  virtual DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) const = 0;
};

// Windows-1252; the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D raise std::out_of_range
// "The character 0x8d is invalid for code page Windows-1252".
class Windows1252Decoder : public CharDecoder {
 public:
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) const override;
  // The code unit of a byte, or 0xFFFF for the five bytes without a character.
  static char16_t toUnit(unsigned char byte);
};

// UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF); errors raise
// std::invalid_argument "Invalid UTF-8 sequence".
class Utf8Decoder : public CharDecoder {
 public:
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) const override;
};

// UTF-16 in either byte order; a high surrogate not followed by a low one, a lone low surrogate
// or an odd final byte raise std::invalid_argument "Invalid UTF-16 (LE) sequence" / "(BE)".
class Utf16Decoder : public CharDecoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) const override;

 private:
  bool bigEndian_;
};

// The decoder of an encoding; UTF-32 and Unknown throw std::logic_error
// "This encoding is not currently supported".
std::unique_ptr<CharDecoder> makeCharDecoder(CharEncoding encoding);

}  // namespace Kavo
