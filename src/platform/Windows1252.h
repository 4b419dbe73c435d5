// The Windows-1252 code page as a table from byte to UTF-16 code unit: bytes 0x00-0x7F and
// 0xA0-0xFF are their own code unit, 0x80-0x9F follow the code page, and the five bytes without a
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to kNoWindows1252Char. Shared by the data-file
// decoder and the patterns-file reader, which must agree on every byte.
#pragma once

namespace Kavo {

inline constexpr char16_t kNoWindows1252Char = 0xFFFF;

struct Windows1252Table {
  char16_t unit[256];
  constexpr Windows1252Table() : unit() {
    constexpr char16_t kNo = kNoWindows1252Char;
    constexpr char16_t kHigh[32] = {
        0x20AC, kNo,    0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNo,    0x017D, kNo,     // 88-8F
        kNo,    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNo,    0x017E, 0x0178,  // 98-9F
    };
    for (int b = 0; b < 256; ++b) unit[b] = static_cast<char16_t>(b);
    for (int b = 0; b < 32; ++b) unit[0x80 + b] = kHigh[b];
  }
};

inline constexpr Windows1252Table kWindows1252;

}  // namespace Kavo
