// Block decoders from the bytes of a data file to UTF-16 code units. A decoder carries no
// decoding state from one block to the next: the reader hands it a block and keeps the bytes of a
// sequence that the block cut off for the next call. (The Windows-1252 decoder only watches the
// bytes it decodes, to tell whether the file might be UTF-8.) A byte order mark is not consumed (it
// arrives as U+FEFF); a character above U+FFFF becomes its surrogate pair.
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
  virtual DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) = 0;

  // The bytes decoded so far hold valid multi-byte UTF-8 sequences and nothing that is invalid
  // UTF-8 (a sequence that the last block cut off counts as invalid, one cut off by a block that
  // was not the last does not). Only a decoder of another encoding reports this.
  virtual bool looksLikeUtf8() const { return false; }
};

// Windows-1252; the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D raise std::out_of_range
// "The character 0x8d is invalid for code page Windows-1252". While it decodes it reads the bytes
// 0x80 and above (and the byte after each of them) as UTF-8, so that looksLikeUtf8 can tell a
// UTF-8 file read by mistake. Stopping at an undefined byte that continues a valid UTF-8 sequence
// (E6 9D B1 is U+6771) counts as such a sequence.
class Windows1252Decoder : public CharDecoder {
 public:
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) override;
  bool looksLikeUtf8() const override { return utf8_.valid && !utf8_.invalid; }
  // The code unit of a byte, or 0xFFFF for the five bytes without a character.
  static char16_t toUnit(unsigned char byte);

 private:
  // A UTF-8 validator fed one byte at a time: the non-ASCII bytes and the bytes a sequence still
  // needs.
  struct Utf8Watch {
    unsigned need = 0;                  // continuation bytes still expected
    unsigned lo = 0x80, hi = 0xBF;      // range of the next continuation byte
    bool valid = false;                 // a whole multi-byte sequence was seen
    bool invalid = false;               // a byte broke the rules
    void see(unsigned char byte);
  };
  Utf8Watch utf8_;
};

// UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF); errors raise
// std::invalid_argument "Invalid UTF-8 sequence".
class Utf8Decoder : public CharDecoder {
 public:
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) override;
};

// UTF-16 in either byte order; a high surrogate not followed by a low one, a lone low surrogate
// or an odd final byte raise std::invalid_argument "Invalid UTF-16 (LE) sequence" / "(BE)".
class Utf16Decoder : public CharDecoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  DecodeResult decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) override;

 private:
  bool bigEndian_;
};

// The decoder of an encoding; UTF-32 and Unknown throw std::logic_error
// "This encoding is not currently supported".
std::unique_ptr<CharDecoder> makeCharDecoder(CharEncoding encoding);

}  // namespace Kavo
