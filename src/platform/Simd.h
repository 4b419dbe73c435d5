// Eight UTF-16 code units at a time, for the scan loops of the data-file readers: a block of eight
// units with the few operations those loops need (compare, range test, a-z to A-Z), in an SSE2
// form and a scalar form that give the same results.
//
// Block is the SSE2 form when the compiler targets SSE2 and TAMSIC_SCALAR_ONLY is not defined,
// the scalar form otherwise. Both forms exist wherever they can be compiled, so that a test can
// hold one against the other.
//
// A mask has two bits per unit, bits 2i and 2i+1 for unit i (the byte mask of SSE2); kAllUnits is
// the mask of all eight. firstUnit and lastUnit turn a non-zero mask into a unit index.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kavo::Simd {

inline constexpr int kBlockUnits = 8;
inline constexpr unsigned kAllUnits = 0xFFFF;

inline int firstUnit(unsigned mask) { return __builtin_ctz(mask) >> 1; }
inline int lastUnit(unsigned mask) { return (31 - __builtin_clz(mask)) >> 1; }

class ScalarBlock {
 public:
  static ScalarBlock load(const char16_t* p) {
    ScalarBlock b;
    std::memcpy(b.units_, p, sizeof b.units_);
    return b;
  }
  void store(char16_t* p) const { std::memcpy(p, units_, sizeof units_); }

  // The units equal to one of `values`.
  template <class... Values>
  unsigned equalAny(Values... values) const {
    unsigned mask = 0;
    for (int i = 0; i < kBlockUnits; ++i)
      if (((units_[i] == values) || ...)) mask |= 3u << (2 * i);
    return mask;
  }
  // The units from lo to hi, both included.
  unsigned inRange(char16_t lo, char16_t hi) const {
    unsigned mask = 0;
    for (int i = 0; i < kBlockUnits; ++i)
      if (units_[i] >= lo && units_[i] <= hi) mask |= 3u << (2 * i);
    return mask;
  }
  // The block with a-z replaced by A-Z; every other unit unchanged.
  ScalarBlock asciiUpper() const {
    ScalarBlock b = *this;
    for (char16_t& c : b.units_)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    return b;
  }

 private:
  char16_t units_[kBlockUnits];
};

#if defined(__SSE2__)
class Sse2Block {
 public:
  static Sse2Block load(const char16_t* p) { return Sse2Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  void store(char16_t* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v_); }

  template <class... Values>
  unsigned equalAny(Values... values) const {
    const __m128i hit = (... | equalLanes(static_cast<char16_t>(values)));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  unsigned inRange(char16_t lo, char16_t hi) const {
    return static_cast<unsigned>(_mm_movemask_epi8(rangeLanes(lo, hi)));
  }
  Sse2Block asciiUpper() const {
    return Sse2Block(_mm_sub_epi16(v_, _mm_and_si128(rangeLanes(u'a', u'z'), _mm_set1_epi16(0x20))));
  }

 private:
  explicit Sse2Block(__m128i v) : v_(v) {}

  __m128i equalLanes(char16_t value) const { return _mm_cmpeq_epi16(v_, _mm_set1_epi16(static_cast<short>(value))); }
  // All ones in the lanes from lo to hi: unsigned (u - lo) <= hi - lo, tested as a saturating
  // subtraction that leaves zero (SSE2 compares only signed 16-bit lanes).
  __m128i rangeLanes(char16_t lo, char16_t hi) const {
    const __m128i offset = _mm_sub_epi16(v_, _mm_set1_epi16(static_cast<short>(lo)));
    const __m128i over = _mm_subs_epu16(offset, _mm_set1_epi16(static_cast<short>(hi - lo)));
    return _mm_cmpeq_epi16(over, _mm_setzero_si128());
  }

  __m128i v_;
};
#endif

#if defined(__SSE2__) && !defined(TAMSIC_SCALAR_ONLY)
using Block = Sse2Block;
#else
using Block = ScalarBlock;
#endif

// The first unit of [p, end) that equals one of `values`, or end: whole blocks through B, the
// units after the last whole block one by one.
template <class B = Block, class... Values>
inline const char16_t* findFirstOf(const char16_t* p, const char16_t* end, Values... values) {
  for (; end - p >= kBlockUnits; p += kBlockUnits)
    if (const unsigned mask = B::load(p).equalAny(values...)) return p + firstUnit(mask);
  for (; p != end; ++p)
    if (((*p == values) || ...)) return p;
  return end;
}

}  // namespace Kavo::Simd
