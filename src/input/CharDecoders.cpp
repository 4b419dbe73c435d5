#include "input/CharDecoders.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/Text.h"
#include "platform/Windows1252.h"

namespace Kavo {

namespace {

constexpr char16_t kNoChar = kNoWindows1252Char;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copies the run of ASCII bytes at in[i...] 8 at a time; returns the new index.
inline std::size_t copyAscii(const unsigned char* in, std::size_t size, std::size_t i, char16_t* out) {
  while (i + 8 <= size) {
    std::uint64_t w;
    std::memcpy(&w, in + i, 8);
    if (w & kHighBits) break;
    for (int k = 0; k < 8; ++k) out[i + k] = in[i + k];
    i += 8;
  }
  return i;
}

std::exception_ptr invalidUtf8() { return std::make_exception_ptr(std::invalid_argument("Invalid UTF-8 sequence")); }

}  // namespace

char16_t Windows1252Decoder::toUnit(unsigned char byte) { return kWindows1252.unit[byte]; }

inline void Windows1252Decoder::Utf8Watch::see(unsigned char b) {
  if (invalid) return;
  if (need > 0) {
    if (b < lo || b > hi) {
      invalid = true;
      return;
    }
    lo = 0x80;
    hi = 0xBF;
    if (--need == 0) valid = true;
    return;
  }
  if (b < 0xC2 || b > 0xF4) {  // a continuation byte, an overlong lead, or beyond U+10FFFF
    invalid = true;
  } else if (b < 0xE0) {
    need = 1;
  } else if (b < 0xF0) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;       // overlong
    else if (b == 0xED) hi = 0x9F;  // surrogates
  } else {
    need = 3;
    if (b == 0xF0) lo = 0x90;       // overlong
    else if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  }
}

namespace {

// Decodes in[i, size) as Windows-1252 into out; returns the index of the first byte without a
// character, or size.
std::size_t decodeWindows1252(const unsigned char* in, std::size_t size, std::size_t i, char16_t* out) {
  while (i < size) {
    i = copyAscii(in, size, i, out);
    for (std::size_t stop = i + 8 < size ? i + 8 : size; i < stop; ++i) {
      const char16_t u = kWindows1252.unit[in[i]];
      if (u == kNoChar) return i;
      out[i] = u;
    }
  }
  return size;
}

}  // namespace

DecodeResult Windows1252Decoder::decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) {
  DecodeResult r;
  std::size_t i = 0;
  if (!utf8_.invalid) {
    // Decode while watching, until the bytes prove not to be UTF-8; then without.
    Utf8Watch watch = utf8_;  // a local copy stays in registers
    bool stopped = false;     // at a byte without a character
    while (i < size && !watch.invalid && !stopped) {
      // The watch sees no ASCII byte unless a sequence still needs bytes.
      if (watch.need == 0) i = copyAscii(in, size, i, out);
      for (std::size_t stop = i + 8 < size ? i + 8 : size; i < stop; ++i) {
        const unsigned char b = in[i];
        if (b >= 0x80 || watch.need > 0) watch.see(b);
        const char16_t u = kWindows1252.unit[b];
        if (u == kNoChar) {
          // Decoding ends here: a sequence that is valid so far counts as UTF-8.
          if (watch.need > 0 && !watch.invalid) watch.valid = true;
          stopped = true;
          break;
        }
        out[i] = u;
      }
    }
    if (last && !stopped && i == size && watch.need > 0) watch.invalid = true;
    utf8_ = watch;
  }
  i = decodeWindows1252(in, size, i, out);
  if (i < size) {
    static const char hex[] = "0123456789abcdef";
    std::string message = "The character 0x";
    message += hex[in[i] >> 4];
    message += hex[in[i] & 0xF];
    message += " is invalid for code page Windows-1252";
    r.error = std::make_exception_ptr(std::out_of_range(message));
  }
  r.consumed = r.written = i;
  return r;
}

DecodeResult Utf8Decoder::decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) {
  DecodeResult r;
  std::size_t i = 0, o = 0;
  while (i < size) {
    // ASCII runs, eight bytes at a time, then one byte at a time.
    while (i + 8 <= size) {
      std::uint64_t w;
      std::memcpy(&w, in + i, 8);
      if (w & kHighBits) break;
      for (int k = 0; k < 8; ++k) out[o + k] = in[i + k];
      i += 8;
      o += 8;
    }
    if (i >= size) break;
    const unsigned c = in[i];
    if (c < 0x80) {
      out[o++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    std::size_t need;
    char32_t cp;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0xC2) {
      r.error = invalidUtf8();  // a continuation byte, or the lead of an overlong form
      break;
    } else if (c < 0xE0) {
      need = 1;
      cp = c & 0x1F;
    } else if (c < 0xF0) {
      need = 2;
      cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;        // overlong
      else if (c == 0xED) hi = 0x9F;   // surrogates
    } else if (c < 0xF5) {
      need = 3;
      cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;        // overlong
      else if (c == 0xF4) hi = 0x8F;   // above U+10FFFF
    } else {
      r.error = invalidUtf8();
      break;
    }
    const std::size_t avail = size - i - 1 < need ? size - i - 1 : need;
    bool valid = true;
    for (std::size_t k = 1; k <= avail; ++k) {
      const unsigned b = in[i + k];
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!valid || (avail < need && last)) {
      r.error = invalidUtf8();
      break;
    }
    if (avail < need) break;  // the rest of the sequence comes with the next block
    if (cp < 0x10000) {
      out[o++] = static_cast<char16_t>(cp);
    } else {
      out[o++] = highSurrogateOf(cp);
      out[o++] = lowSurrogateOf(cp);
    }
    i += need + 1;
  }
  r.consumed = i;
  r.written = o;
  return r;
}

DecodeResult Utf16Decoder::decode(const unsigned char* in, std::size_t size, bool last, char16_t* out) {
  DecodeResult r;
  const std::size_t units = size / 2;
  const int first = bigEndian_ ? 8 : 0, second = bigEndian_ ? 0 : 8;
  std::size_t i = 0;
  auto unitAt = [&](std::size_t k) {
    return static_cast<char16_t>((in[2 * k] << first) | (in[2 * k + 1] << second));
  };
  for (; i < units; ++i) {
    const char16_t u = unitAt(i);
    if (!isSurrogate(u)) {
      out[i] = u;
      continue;
    }
    if (isLowSurrogate(u)) break;  // a low surrogate without its high one
    if (i + 1 == units) {
      if (last) break;
      r.consumed = 2 * i;  // the pair is completed by the next block
      r.written = i;
      return r;
    }
    const char16_t next = unitAt(i + 1);
    if (!isLowSurrogate(next)) break;
    out[i] = u;
    out[i + 1] = next;
    ++i;
  }
  r.consumed = 2 * i;
  r.written = i;
  if (i < units || (last && size % 2 != 0))
    r.error = std::make_exception_ptr(
        std::invalid_argument(bigEndian_ ? "Invalid UTF-16 (BE) sequence" : "Invalid UTF-16 (LE) sequence"));
  return r;
}

std::unique_ptr<CharDecoder> makeCharDecoder(CharEncoding encoding) {
  switch (encoding) {
    case CharEncoding::Windows1252:
      return std::make_unique<Windows1252Decoder>();
    case CharEncoding::Utf8:
      return std::make_unique<Utf8Decoder>();
    case CharEncoding::Utf16Le:
      return std::make_unique<Utf16Decoder>(false);
    case CharEncoding::Utf16Be:
      return std::make_unique<Utf16Decoder>(true);
    default:
      throw std::logic_error("This encoding is not currently supported");
  }
}

}  // namespace Kavo
